// Textures go out as the library hands them, rounded to 16-bit floats only where the line says
// so, so an application uploads the bytes unchanged.
#include "bake/ShaderTextures.h"

#include "core/JsonQuote.h"

#include <Imath/half.h>
#include <OpenImageIO/strutil.h>

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace huecast {

namespace {

// Turns the textures of a filled shader description into JSON members with base64 data. texturesOf
// gathers the library's 1D, 2D and 3D textures into one common form, and both public functions
// work from that list, so they agree on which tables are linear. textureMember then decides
// format, filter, extension and encoding for each texture from its interpolation and the caller's
// TextureUpload. The values are encoded straight from memory, so the host's byte order becomes
// that of the output.
static_assert(std::endian::native == std::endian::little,
              "texture data is written as little-endian floats");

// One texture as the library describes it.
struct Texture {
    const char* sampler = nullptr;
    int dimensions = 1;
    unsigned width = 0;
    unsigned height = 1;
    // Stays 1 for 1D and 2D textures, so count() can multiply all three sizes whatever the
    // dimensions.
    unsigned depth = 1;
    int channels = 3;
    OCIO::Interpolation interpolation = OCIO::INTERP_LINEAR;
    // Points at the library's values and is not a copy, so a Texture must not outlive the shader
    // description it came from.
    const float* values = nullptr;

    // Counts floats, not texels. Starting from size_t keeps the whole product in that type; a 3D
    // table with an edge of 65 gives 65 * 65 * 65 * 3 = 823875.
    size_t count() const { return size_t{width} * height * depth * static_cast<size_t>(channels); }
    // The library filters in the shader for nearest and tetrahedral; everything else is the
    // GL's linear filter.
    bool linear() const {
        return interpolation != OCIO::INTERP_NEAREST && interpolation != OCIO::INTERP_TETRAHEDRAL;
    }
};

std::vector<Texture> texturesOf(const OCIO::GpuShaderDescRcPtr& shader) {
    std::vector<Texture> textures;
    for (unsigned i = 0; i < shader->getNumTextures(); ++i) {
        Texture texture;
        const char* name = nullptr;
        OCIO::GpuShaderDesc::TextureType channel = OCIO::GpuShaderDesc::TEXTURE_RGB_CHANNEL;
        OCIO::GpuShaderDesc::TextureDimensions dimensions = OCIO::GpuShaderDesc::TEXTURE_1D;
        shader->getTexture(i, name, texture.sampler, texture.width, texture.height, channel,
                           dimensions, texture.interpolation);
        shader->getTextureValues(i, texture.values);
        texture.dimensions = dimensions == OCIO::GpuShaderDesc::TEXTURE_2D ? 2 : 1;
        // A red-only texture has one float per texel; any other channel type is counted as three.
        texture.channels = channel == OCIO::GpuShaderDesc::TEXTURE_RED_CHANNEL ? 1 : 3;
        textures.push_back(texture);
    }
    for (unsigned i = 0; i < shader->getNum3DTextures(); ++i) {
        Texture texture{.dimensions = 3};
        const char* name = nullptr;
        shader->get3DTexture(i, name, texture.sampler, texture.width, texture.interpolation);
        shader->get3DTextureValues(i, texture.values);
        // The library reports a single edge length for a 3D texture, so the table is a cube; its
        // channels stay at the default 3.
        texture.height = texture.depth = texture.width;
        textures.push_back(texture);
    }
    return textures;
}

std::string base64(const void* bytes, size_t size) {
    return OIIO::Strutil::base64_encode(std::string_view(static_cast<const char*>(bytes), size));
}

// Rounds each value to the nearest 16-bit float, two bytes instead of four. 1.0 becomes 0x3C00,
// stored as the bytes 00 3C; magnitudes too large for a half become infinity.
std::string halfData(const Texture& texture) {
    std::vector<uint16_t> bits(texture.count());
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = Imath::half(texture.values[i]).bits();
    return base64(bits.data(), bits.size() * sizeof(uint16_t));
}

const char* interpolationName(OCIO::Interpolation interpolation) {
    switch (interpolation) {
    case OCIO::INTERP_NEAREST:
        return "\"nearest\"";
    case OCIO::INTERP_TETRAHEDRAL:
        return "\"tetrahedral\"";
    // Takes in the library's remaining interpolation values too, matching linear(), which excludes
    // only the two cases above.
    default:
        return "\"linear\"";
    }
}

std::string textureMember(const Texture& texture, const TextureUpload& upload) {
    // The request for 16-bit tables reaches linear textures only. The same flag picks the format
    // name and the encoding below, so the two cannot disagree: a one-channel linear table becomes
    // R16F with two bytes per value.
    const bool half = texture.linear() && upload.linearTables == LinearTables::float16;
    const char* format =
        texture.channels == 1 ? (half ? "R16F" : "R32F") : (half ? "RGB16F" : "RGB32F");
    // Interpolation and filter can differ: a tetrahedral table is written with the filter
    // "nearest", because the shader blends the texels itself.
    std::string member = "{\"samplerName\":" + jsonQuote(texture.sampler) +
                         ",\"dimensions\":" + std::to_string(texture.dimensions) +
                         ",\"width\":" + std::to_string(texture.width) +
                         ",\"height\":" + std::to_string(texture.height) +
                         ",\"depth\":" + std::to_string(texture.depth) +
                         ",\"channels\":" + std::to_string(texture.channels) +
                         ",\"interpolation\":" + interpolationName(texture.interpolation) +
                         ",\"format\":\"" + format +
                         "\",\"filter\":" + (texture.linear() ? "\"linear\"" : "\"nearest\"");
    if (texture.linear() && !half && upload.filtering == FloatFiltering::extension)
        member += ",\"requires\":[\"OES_texture_float_linear\"]";
    return member + ",\"data\":\"" +
           (half ? halfData(texture) : base64(texture.values, texture.count() * sizeof(float))) +
           "\"}";
}

} // namespace

// Uses the same linear() test as textureMember, so true means a 16-bit request would change at
// least one texture. A shader without textures gives false.
bool samplesLinearTables(const OCIO::GpuShaderDescRcPtr& shader) {
    for (const Texture& texture : texturesOf(shader))
        if (texture.linear())
            return true;
    return false;
}

std::string texturesMember(const OCIO::GpuShaderDescRcPtr& shader, const TextureUpload& upload) {
    std::string member = "\"textures\":[";
    bool first = true;
    for (const Texture& texture : texturesOf(shader)) {
        member += (first ? "" : ",") + textureMember(texture, upload);
        first = false;
    }
    return member + "]";
}

} // namespace huecast
