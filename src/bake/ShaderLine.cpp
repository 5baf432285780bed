// Textures go out as the library hands them, so an application uploads the bytes unchanged.
#include "bake/ShaderLine.h"

#include "core/JsonNumber.h"
#include "core/JsonQuote.h"

#include <OpenImageIO/strutil.h>

#include <bit>
#include <string_view>

namespace huecast {

namespace {

static_assert(std::endian::native == std::endian::little,
              "texture data is written as little-endian floats");

std::string base64Floats(const float* values, size_t count) {
    return OIIO::Strutil::base64_encode(
        std::string_view(reinterpret_cast<const char*>(values), count * sizeof(float)));
}

const char* interpolationName(OCIO::Interpolation interpolation) {
    switch (interpolation) {
    case OCIO::INTERP_NEAREST:
        return "\"nearest\"";
    case OCIO::INTERP_TETRAHEDRAL:
        return "\"tetrahedral\"";
    default:
        return "\"linear\"";
    }
}

std::string textureMember(const char* sampler, int dimensions, unsigned width, unsigned height,
                          unsigned depth, int channels, OCIO::Interpolation interpolation,
                          const float* values) {
    const size_t count = size_t{width} * height * depth * static_cast<size_t>(channels);
    return "{\"samplerName\":" + jsonQuote(sampler) +
           ",\"dimensions\":" + std::to_string(dimensions) + ",\"width\":" + std::to_string(width) +
           ",\"height\":" + std::to_string(height) + ",\"depth\":" + std::to_string(depth) +
           ",\"channels\":" + std::to_string(channels) +
           ",\"interpolation\":" + interpolationName(interpolation) + ",\"data\":\"" +
           base64Floats(values, count) + "\"}";
}

std::string texturesMember(const OCIO::GpuShaderDescRcPtr& shader) {
    std::string member = "\"textures\":[";
    for (unsigned i = 0; i < shader->getNumTextures(); ++i) {
        const char* name = nullptr;
        const char* sampler = nullptr;
        unsigned width = 0, height = 0;
        OCIO::GpuShaderDesc::TextureType channel = OCIO::GpuShaderDesc::TEXTURE_RGB_CHANNEL;
        OCIO::GpuShaderDesc::TextureDimensions dimensions = OCIO::GpuShaderDesc::TEXTURE_1D;
        OCIO::Interpolation interpolation = OCIO::INTERP_LINEAR;
        shader->getTexture(i, name, sampler, width, height, channel, dimensions, interpolation);
        const float* values = nullptr;
        shader->getTextureValues(i, values);
        member +=
            (i ? "," : "") +
            textureMember(sampler, dimensions == OCIO::GpuShaderDesc::TEXTURE_2D ? 2 : 1, width,
                          height, 1, channel == OCIO::GpuShaderDesc::TEXTURE_RED_CHANNEL ? 1 : 3,
                          interpolation, values);
    }
    for (unsigned i = 0; i < shader->getNum3DTextures(); ++i) {
        const char* name = nullptr;
        const char* sampler = nullptr;
        unsigned edge = 0;
        OCIO::Interpolation interpolation = OCIO::INTERP_LINEAR;
        shader->get3DTexture(i, name, sampler, edge, interpolation);
        const float* values = nullptr;
        shader->get3DTextureValues(i, values);
        member += (i || shader->getNumTextures() ? "," : "") +
                  textureMember(sampler, 3, edge, edge, edge, 3, interpolation, values);
    }
    return member + "]";
}

std::string numbers(size_t count, const auto& at) {
    std::string list = "[";
    for (size_t i = 0; i < count; ++i)
        list += (i ? "," : "") + jsonNumber(static_cast<double>(at(i)));
    return list + "]";
}

std::string uniformValue(const OCIO::GpuShaderDesc::UniformData& data) {
    switch (data.m_type) {
    case OCIO::UNIFORM_DOUBLE:
        return "\"double\",\"value\":" + jsonNumber(data.m_getDouble());
    case OCIO::UNIFORM_BOOL:
        return std::string("\"bool\",\"value\":") + (data.m_getBool() ? "true" : "false");
    case OCIO::UNIFORM_FLOAT3: {
        const OCIO::Float3& value = data.m_getFloat3();
        return "\"float3\",\"value\":" + numbers(3, [&](size_t i) { return value[i]; });
    }
    case OCIO::UNIFORM_VECTOR_FLOAT: {
        const float* values = data.m_vectorFloat.m_getVector();
        return "\"floatArray\",\"value\":" +
               numbers(static_cast<size_t>(data.m_vectorFloat.m_getSize()),
                       [&](size_t i) { return values[i]; });
    }
    case OCIO::UNIFORM_VECTOR_INT: {
        const int* values = data.m_vectorInt.m_getVector();
        return "\"intArray\",\"value\":" +
               numbers(static_cast<size_t>(data.m_vectorInt.m_getSize()),
                       [&](size_t i) { return values[i]; });
    }
    case OCIO::UNIFORM_UNKNOWN:
        break;
    }
    return "null";
}

std::string uniformsMember(const OCIO::GpuShaderDescRcPtr& shader) {
    std::string member = "\"uniforms\":[";
    for (unsigned i = 0; i < shader->getNumUniforms(); ++i) {
        OCIO::GpuShaderDesc::UniformData data;
        const char* name = shader->getUniform(i, data);
        member += (i ? "," : "") + std::string("{\"name\":") + jsonQuote(name) +
                  ",\"type\":" + uniformValue(data) + "}";
    }
    return member + "]";
}

} // namespace

std::string shaderLine(const BakeRequest& request, const BakedView& view,
                       const OCIO::ConstConfigRcPtr& config) {
    std::optional<MeasuredLut> measured;
    OCIO::ConstProcessorRcPtr processor;
    if (request.lutSize) {
        // The single-texture form is the LUT a file would hold, so its error is measured alike.
        measured = clfLut(config, view.source, *view.exact, *request.lutSize, LutMeasure::measured);
        processor = measured->processor;
    } else {
        processor = displayProcessor(config, view.source, view.choice);
    }
    OCIO::GpuShaderDescRcPtr shader = OCIO::GpuShaderDesc::CreateShaderDesc();
    shader->setLanguage(request.shader->language);
    shader->setFunctionName(request.functionName.c_str());
    // Its textures and helpers carry the function's name, so two baked views can share a program.
    shader->setResourcePrefix(request.functionName.c_str());
    processor->getDefaultGPUProcessor()->extractGpuShaderInfo(shader);

    std::string line = "{\"shader\":{\"language\":" + jsonQuote(request.shader->word) +
                       ",\"functionName\":" + jsonQuote(request.functionName) +
                       ",\"text\":" + jsonQuote(shader->getShaderText()) + "}," +
                       texturesMember(shader) + "," + uniformsMember(shader);
    if (measured)
        line += ",\"lut\":{\"size\":" + std::to_string(measured->lut.size) + "," +
                shaperMember(measured->lut.shaper) + "}," + errorMember(*measured->error);
    return line + "," + transformMember(view, request.config) + "}\n";
}

} // namespace huecast
