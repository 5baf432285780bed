// The shader as the colour library writes it for the GPU runtime the language names.
#include "bake/ShaderLine.h"

#include "bake/HalfTables.h"
#include "bake/ShaderTextures.h"
#include "core/JsonNumber.h"
#include "core/JsonQuote.h"

namespace huecast {

namespace {

// Builds one JSON line from a bake request. shaderLine chooses a processor, gpuShader has the
// library fill a shader description from it, and the text, textures and uniforms are then read out
// of that one description. With a LUT size the processor is that of the measured LUT; without one
// it is the display transform's own. The description must be filled before textureUpload runs,
// because the automatic format looks at its textures. The ES test steers the precision statements,
// the texture width and the upload form.
bool isEsLanguage(OCIO::GpuLanguage language) {
    return language == OCIO::GPU_LANGUAGE_GLSL_ES_1_0 || language == OCIO::GPU_LANGUAGE_GLSL_ES_3_0;
}

// The library's text. Fragment shaders of the ES languages have no default float precision, and
// a sampler's default is lowp, so their text says what it needs first. GLSL ES 1.0 has no
// sampler3D type to declare.
std::string shaderText(OCIO::GpuLanguage language, const char* text) {
    if (!isEsLanguage(language))
        return text;
    std::string declared = "precision highp float;\nprecision highp int;\n"
                           "precision highp sampler2D;\n";
    if (language == OCIO::GPU_LANGUAGE_GLSL_ES_3_0)
        declared += "precision highp sampler3D;\n";
    // A precision statement governs only what follows it, so the declarations go in front of the
    // library's text: three for ES 1.0, four for ES 3.0.
    return declared + text;
}

std::string numbers(size_t count, const auto& at) {
    // The comma goes before each element but the first, so a count of 0 never calls at and gives
    // "[]".
    std::string list = "[";
    for (size_t i = 0; i < count; ++i)
        list += (i ? "," : "") + jsonNumber(static_cast<double>(at(i)));
    return list + "]";
}

// Returns the rest of a member that uniformsMember has opened with "type": the quoted type word,
// then the value. A true bool therefore ends up as "type":"bool","value":true.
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
        // Pointer and length come from separate getters, both called while the line is built, so
        // the values written are those the uniform holds at bake time.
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
    // An unknown type gives "type":null with no value member, which keeps the line valid JSON.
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

OCIO::GpuShaderDescRcPtr gpuShader(const BakeRequest& request,
                                   const OCIO::ConstProcessorRcPtr& processor) {
    OCIO::GpuShaderDescRcPtr shader = OCIO::GpuShaderDesc::CreateShaderDesc();
    // request.shader is dereferenced without a test here and in the callers, so it must be set
    // before a shader is baked.
    shader->setLanguage(request.shader->language);
    // A requested width applies to every language. Without one, the ES languages get
    // esTextureMaxWidth and the others keep the library's default.
    if (request.textureMaxWidth || isEsLanguage(request.shader->language))
        shader->setTextureMaxWidth(request.textureMaxWidth.value_or(esTextureMaxWidth));
    shader->setFunctionName(request.functionName.c_str());
    // Its textures and helpers carry the function's name, so two baked views can share a program.
    shader->setResourcePrefix(request.functionName.c_str());
    // Extraction generates the text and textures from the settings above, so language, width,
    // function name and prefix all have to be set before it.
    processor->getDefaultGPUProcessor()->extractGpuShaderInfo(shader);
    return shader;
}

// Only the ES languages measure the 16-bit form: the others keep 32-bit tables unless asked.
TextureUpload textureUpload(const BakeRequest& request, const OCIO::GpuShaderDescRcPtr& shader,
                            const OCIO::ConstConfigRcPtr& config, const std::string& source,
                            const OCIO::ConstProcessorRcPtr& processor) {
    const bool es = isEsLanguage(request.shader->language);
    TextureUpload upload{.filtering = es ? FloatFiltering::extension : FloatFiltering::core};
    // An explicit half applies to any language. For automatic, the tests stop at the first that
    // fails, so halfTablesKeepCodes runs only for an ES shader with a linear table; without such a
    // table the 16-bit form would change nothing.
    if (request.textureFormat == TextureFormat::half ||
        (request.textureFormat == TextureFormat::automatic && es && samplesLinearTables(shader) &&
         halfTablesKeepCodes(config, source, processor)))
        upload.linearTables = LinearTables::float16;
    return upload;
}

} // namespace

std::string shaderLine(const BakeRequest& request, const BakedView& view,
                       const OCIO::ConstConfigRcPtr& config) {
    std::optional<MeasuredLut> measured;
    OCIO::ConstProcessorRcPtr processor;
    // This branch also needs view.exact, which it dereferences; the other one uses view.choice
    // instead.
    if (request.lutSize) {
        // The single-texture form is the LUT a file would hold, so its error is measured alike.
        measured = clfLut(config, view.source, *view.exact, *request.lutSize, LutMeasure::measured);
        processor = measured->processor;
    } else {
        processor = displayProcessor(config, view.source, view.choice);
    }
    const OCIO::GpuShaderDescRcPtr shader = gpuShader(request, processor);
    const TextureUpload upload = textureUpload(request, shader, config, view.source, processor);
    std::string line = "{\"shader\":{\"language\":" + jsonQuote(request.shader->word) +
                       ",\"functionName\":" + jsonQuote(request.functionName) + ",\"text\":" +
                       jsonQuote(shaderText(request.shader->language, shader->getShaderText())) +
                       "}," + texturesMember(shader, upload) + "," + uniformsMember(shader);
    // measured is filled only when a LUT size was given. Its error is dereferenced unchecked,
    // which relies on LutMeasure::measured having been passed above.
    if (measured)
        line += ",\"lut\":{\"size\":" + std::to_string(measured->lut.size) + "," +
                shaperMember(measured->lut.shaper) + "}," + errorMember(*measured->error);
    return line + "," + transformMember(view, request.config) + "}\n";
}

} // namespace huecast
