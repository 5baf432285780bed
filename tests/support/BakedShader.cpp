// The line's members are read as bake writes them; the pixels go through with alpha 1.
#include "BakedShader.h"

#include "Base64.h"
#include "ViewFrames.h"

#include <cstdint>
#include <string>

namespace huecast::test {

using nlohmann::json;

// Each texture uploaded as its line says: 16-bit floats for the 16F formats.
std::vector<GlTexture> bakedTextures(const json& line) {
    // Lookups use at(), so a member missing from the line throws instead of yielding a default.
    std::vector<GlTexture> textures;
    for (const json& t : line.at("textures")) {
        const std::string format = t.at("format");
        const std::string bytes = base64Decoded(t.at("data"));
        // Decides which of the two vectors carries the texels: halves for 16-bit formats, data for
        // the rest. The other one stays empty.
        const bool half = format.ends_with("16F");
        textures.push_back(
            {.samplerName = t.at("samplerName"),
             .dimensions = t.at("dimensions"),
             .width = t.at("width"),
             .height = t.at("height"),
             .depth = t.at("depth"),
             .channels = t.at("channels"),
             .format = format,
             .filter = t.at("filter"),
             .data = half ? std::vector<float>{} : littleEndian<float>(bytes),
             .halves = half ? littleEndian<uint16_t>(bytes) : std::vector<uint16_t>{}});
    }
    return textures;
}

// Widens each RGB triple to RGBA, renders one frame and drops the alpha again. rgb must hold
// exactly viewFrameWidth times viewFrameHeight pixels, because the renderer is told that size
// whatever the vector's length.
std::vector<float> renderedViewFrame(const json& line, const std::vector<float>& rgb,
                                     GlslDialect dialect) {
    std::vector<float> rgba;
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 1.0f});
    const std::vector<float> out =
        renderThroughShader(line.at("shader").at("text"), line.at("shader").at("functionName"),
                            bakedTextures(line), rgba, viewFrameWidth, viewFrameHeight, dialect);
    // Every fourth value of the output is alpha and is skipped, so the result has the same packed
    // layout as rgb.
    std::vector<float> result;
    for (size_t i = 0; i < out.size(); i += 4)
        result.insert(result.end(), {out[i], out[i + 1], out[i + 2]});
    return result;
}

} // namespace huecast::test
