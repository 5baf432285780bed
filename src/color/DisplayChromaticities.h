// The primaries and white point of a display, as OpenEXR's chromaticities attribute holds them.
#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <array>
#include <optional>

namespace huecast {

// Red, green, blue and white, x then y of each.
using Chromaticities = std::array<float, 8>;

// The chromaticities the display/view's colour space declares by its colour interop id; none
// when the configuration does not say. Throws the library's exception for an unknown display or
// view.
std::optional<Chromaticities> displayChromaticities(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                                    const char* display, const char* view);

} // namespace huecast
