// What a bake run is asked: the transform, as convert resolves it, and the form to describe it in.
#pragma once

#include "color/ColorProcessor.h"
#include "color/ConvertDefaults.h"
#include "color/MeasuredLut.h"
#include "core/JobContext.h"

#include <OpenColorIO/OpenColorIO.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace huecast {

// A GPU language of the colour library, by the word that names it on the command line.
struct ShaderLanguage {
    std::string_view word;
    OCIO_NAMESPACE::GpuLanguage language;
};

inline constexpr std::array shaderLanguages{
    ShaderLanguage{"glsl-1.2", OCIO_NAMESPACE::GPU_LANGUAGE_GLSL_1_2},
    ShaderLanguage{"glsl-1.3", OCIO_NAMESPACE::GPU_LANGUAGE_GLSL_1_3},
    ShaderLanguage{"glsl-4.0", OCIO_NAMESPACE::GPU_LANGUAGE_GLSL_4_0},
    ShaderLanguage{"glsl-es-1.0", OCIO_NAMESPACE::GPU_LANGUAGE_GLSL_ES_1_0},
    ShaderLanguage{"glsl-es-3.0", OCIO_NAMESPACE::GPU_LANGUAGE_GLSL_ES_3_0},
    ShaderLanguage{"hlsl-dx11", OCIO_NAMESPACE::GPU_LANGUAGE_HLSL_DX11},
    ShaderLanguage{"osl-1", OCIO_NAMESPACE::LANGUAGE_OSL_1},
    ShaderLanguage{"msl-2.0", OCIO_NAMESPACE::GPU_LANGUAGE_MSL_2_0},
};

enum class LutFormat { clf, cube };

// --texture-format: how the tables a shader samples with linear filtering are stored. automatic:
// 16-bit floats for the ES languages where that keeps the view's codes, else 32-bit.
enum class TextureFormat { automatic, half, full };

// The widest texture the ES languages may take: what WebGL 2 and OpenGL ES 3 guarantee.
inline constexpr uint32_t esTextureMaxWidth = 2048;

struct BakeRequest {
    DisplayChoice display; // an empty display or view: the configuration's default
    std::string srcColorSpace;
    // --shader: the language; none for a LUT file.
    const ShaderLanguage* shader = nullptr;
    std::string functionName = "huecastView";
    // --texture-max-width; none: esTextureMaxWidth for the ES languages, the library's own
    // default for the others.
    std::optional<uint32_t> textureMaxWidth;
    TextureFormat textureFormat = TextureFormat::automatic;
    // --lut: the file's format and where it goes.
    std::optional<LutFormat> lutFormat;
    std::string lutFile;
    // The lattice of a LUT file, or of the single-texture shader; none: the full shader, or the
    // default size for a file.
    std::optional<int32_t> lutSize;
    std::string config = builtinDefaultConfig;
    JobContext job;

    bool operator==(const BakeRequest&) const = default;
};

} // namespace huecast
