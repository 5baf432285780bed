// Whether the tables a view's shader samples with linear filtering may go to the GPU as 16-bit
// floats, the float textures every WebGL 2 and OpenGL ES 3 filters without an extension.
#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

// True when the processor's linearly interpolated LUTs, their values rounded to the nearest
// 16-bit float, move no output of bake's LUT samples for this source by a whole 10-bit code
// value (outputs clipped to 0..1) and none of their values leaves the 16-bit range.
bool halfTablesKeepCodes(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                         const OCIO::ConstProcessorRcPtr& processor);

} // namespace huecast
