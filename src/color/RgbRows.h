// Colour processors applied to packed float RGB held by any frame type.
#pragma once

#include "color/ColorProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <string>

namespace huecast {

// Applies the processor in place to rows of packed RGB floats, width pixels a row.
void applyToRgbRows(const OCIO::ConstCPUProcessorRcPtr& cpu, float* pixels, int32_t width,
                    int32_t rows);

// The conversion from the source space to linear Rec.709 with sRGB primaries, the space the
// image library's FLIP takes: to the configuration's colour space of that colour interop id or
// alias, else through the library's built-in configuration. Null when the source is that space.
OCIO::ConstCPUProcessorRcPtr linearRec709Conversion(const OCIO::ConstConfigRcPtr& config,
                                                    const std::string& sourceSpace,
                                                    const ContextVars& vars);

} // namespace huecast
