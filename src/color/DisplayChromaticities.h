// The primaries and white point of a display, as OpenEXR's chromaticities attribute holds them.
#pragma once

#include "color/Standards.h"

#include <OpenColorIO/OpenColorIO.h>

#include <optional>

namespace huecast {

// The chromaticities the display/view's colour space declares by its colour interop id, or,
// where it declares none, those its colours measure as; none when neither names a standard. Throws
// the library's exception for an unknown display or view.
std::optional<Chromaticities> displayChromaticities(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                                    const char* display, const char* view);

} // namespace huecast
