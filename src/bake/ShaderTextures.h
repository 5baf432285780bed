// The textures of a baked shader as the line describes them: how to upload each (its GL internal
// format and filter, and the extension a 32-bit float table filtered linearly needs on the ES
// languages) and its values encoded to match.
#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

// How the tables the shader samples with linear filtering are stored; the others are always
// 32-bit floats, which every GL reads texel by texel.
enum class LinearTables { float32, float16 };

// On the ES languages a linearly filtered 32-bit table names the extension that filters it;
// desktop GL and the other runtimes filter float textures without one.
enum class FloatFiltering { core, extension };

struct TextureUpload {
    LinearTables linearTables = LinearTables::float32;
    FloatFiltering filtering = FloatFiltering::core;
};

// Whether the shader samples any table with linear filtering.
bool samplesLinearTables(const OCIO::GpuShaderDescRcPtr& shader);

// The "textures" member: the 1D and 2D textures, then the 3D ones, in the library's order.
std::string texturesMember(const OCIO::GpuShaderDescRcPtr& shader, const TextureUpload& upload);

} // namespace huecast
