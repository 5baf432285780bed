// The bake line of a LUT file, which it writes under a temporary name and renames into place.
#pragma once

#include "bake/BakedView.h"

#include <string>

namespace huecast {

// The points of a .cube file's 1D shaper: the format holds a shaper only as a table.
inline constexpr int32_t cubeShaperPoints = 4096;

std::string lutFileLine(const BakeRequest& request, const BakedView& view,
                        const OCIO::ConstConfigRcPtr& config);

} // namespace huecast
