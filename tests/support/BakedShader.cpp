// The line's members are read as bake writes them; the pixels go through with alpha 1.
#include "BakedShader.h"

#include "ViewFrames.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace huecast::test {

namespace {

using nlohmann::json;

// Little-endian float32 values from base64, decoded here rather than by the encoder's library.
std::vector<float> base64Floats(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        bits = (bits << 6) | static_cast<uint32_t>(alphabet.find(c));
        if ((count += 6) >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

} // namespace

std::vector<GlTexture> bakedTextures(const json& line) {
    std::vector<GlTexture> textures;
    for (const json& t : line.at("textures"))
        textures.push_back({.samplerName = t.at("samplerName"),
                            .dimensions = t.at("dimensions"),
                            .width = t.at("width"),
                            .height = t.at("height"),
                            .depth = t.at("depth"),
                            .channels = t.at("channels"),
                            .interpolation = t.at("interpolation"),
                            .data = base64Floats(t.at("data"))});
    return textures;
}

std::vector<float> renderedViewFrame(const json& line, const std::vector<float>& rgb,
                                     GlslDialect dialect) {
    std::vector<float> rgba;
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 1.0f});
    const std::vector<float> out =
        renderThroughShader(line.at("shader").at("text"), line.at("shader").at("functionName"),
                            bakedTextures(line), rgba, viewFrameWidth, viewFrameHeight, dialect);
    std::vector<float> result;
    for (size_t i = 0; i < out.size(); i += 4)
        result.insert(result.end(), {out[i], out[i + 1], out[i + 2]});
    return result;
}

} // namespace huecast::test
