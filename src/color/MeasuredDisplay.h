// What a display colour space is, found by running it through the colour library: the
// standards its primaries and its grey scale match.
#pragma once

#include "color/Standards.h"

#include <OpenColorIO/OpenColorIO.h>

#include <optional>

namespace huecast {

struct MeasuredDisplay {
    const StandardPrimaries* primaries = nullptr; // none: no standard's chromaticities fit
    const StandardTransfer* transfer = nullptr;   // none: no standard's curve fits
};

// Encoded red, green, blue and white of the space converted to CIE XYZ through the
// configuration's cie_xyz_d65_interchange role, their chromaticities matched within 0.001, and
// its grey scale from 0.05 to 1 matched to a curve within a thousandth of the code range. None
// when the configuration has no such role.
std::optional<MeasuredDisplay> measureDisplaySpace(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                                   const std::string& spaceName);

} // namespace huecast
