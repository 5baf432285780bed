// Runs pixels through a GLSL colour function on a real, headless OpenGL: Mesa's software renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace huecast::test {

// A lookup table the shader samples, as a colour library hands it over with its shader.
struct GlTexture {
    std::string samplerName; // the sampler uniform that reads it
    int dimensions = 1;      // 1, 2 or 3 (1 becomes a one-row 2D texture on ES, which has no 1D)
    int width = 0;           // texels along x
    int height = 1;          // rows (1 unless dimensions >= 2)
    int depth = 1;           // slices (1 unless dimensions == 3)
    int channels = 3;        // 1 (red only) or 3 (RGB)
    std::string format;      // the internal format: "R32F", "RGB32F", "R16F" or "RGB16F"
    std::string filter;      // "nearest" or "linear"
    // width * height * depth * channels values: channels of a texel together, x fastest, then y,
    // then z; 32-bit floats in data for the 32F formats, 16-bit floats' bits in halves for the
    // 16F ones.
    std::vector<float> data;
    std::vector<uint16_t> halves;
};

enum class GlslDialect {
    glsl400,   // "#version 400 core" on a desktop core-profile context
    glslEs300, // "#version 300 es" on an OpenGL ES 3 context
};

// One headless context of a dialect. An ES context's fragment shader starts with the #version
// line alone: the shader text declares the precisions it needs. Every render makes it current on
// the calling thread and releases it afterwards, so a renderer may move between threads but serves
// one at a time.
class GlRenderer {
public:
    explicit GlRenderer(GlslDialect dialect);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // GL_RENDERER and GL_VERSION of the context, e.g. "llvmpipe (LLVM 19.1.7, 256 bits)".
    const std::string& renderer() const;
    const std::string& version() const;

    // Each RGBA pixel (width * height of them, rows in order) passed through
    // `vec4 functionName(vec4)`, which shaderText declares along with everything it uses (no
    // #version line); the textures feed its samplers. The same layout comes back. Throws
    // std::runtime_error, with the GL's log, when the shader does not build, a texture does not
    // fit its sampler, or the shader reads a uniform no texture feeds.
    std::vector<float> render(const std::string& shaderText, const std::string& functionName,
                              const std::vector<GlTexture>& textures,
                              const std::vector<float>& rgbaPixels, int width, int height) const;

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// GlRenderer(dialect).render(...), for a single render.
std::vector<float> renderThroughShader(const std::string& shaderText,
                                       const std::string& functionName,
                                       const std::vector<GlTexture>& textures,
                                       const std::vector<float>& rgbaPixels, int width, int height,
                                       GlslDialect dialect);

} // namespace huecast::test
