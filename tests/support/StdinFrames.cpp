/*
 * Converts between packed RGB pixels and planar G, B, R frames, and between floats and their raw
 * bytes. Frames are laid end to end, each taking three times the pixel count in floats.
 */
#include "StdinFrames.h"

#include <cmath>
#include <cstring>

namespace huecast::test {

std::string stdinFrames(const std::vector<float>& rgb, size_t pixelsPerFrame) {
    const size_t n = pixelsPerFrame;
    std::vector<float> planes(rgb.size());
    // Two pixels R0 G0 B0 R1 G1 B1 become G0 G1 B0 B1 R0 R1. The pixel count must not be zero;
    // values beyond the last whole frame are sent as zeros.
    for (size_t frame = 0; frame < rgb.size() / (3 * n); ++frame) {
        const float* in = &rgb[3 * n * frame];
        float* out = &planes[3 * n * frame];
        for (size_t i = 0; i < n; ++i) {
            out[i] = in[3 * i + 1];
            out[n + i] = in[3 * i + 2];
            out[2 * n + i] = in[3 * i];
        }
    }
    return bytesOf(planes);
}

std::string stdinFrames(const Pixels& pixels) {
    return stdinFrames(pixels.rgb,
                       static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
}

// Uniform in the exponent, so each stop is equally likely: -8 gives 1/256 and 3 gives 8.
float SceneLight::operator()() { return std::exp2(stops_(random_)); }

std::string sceneFrame(int width, int height, unsigned seed) {
    SceneLight light(seed, 3.0f);
    std::vector<float> planes(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
    for (float& value : planes)
        value = light();
    return bytesOf(planes);
}

std::array<double, 3> planarPixel(const std::vector<float>& planes, size_t pixelsPerFrame,
                                  size_t index) {
    // With 4 pixels per frame, index 5 is position 1 of frame 1, whose red is planes[12 + 8 + 1].
    const size_t frame = index / pixelsPerFrame;
    const size_t at = index % pixelsPerFrame;
    const float* f = &planes[3 * pixelsPerFrame * frame];
    return {f[2 * pixelsPerFrame + at], f[at], f[pixelsPerFrame + at]};
}

std::vector<float> floatsOf(const std::string& bytes) {
    // Bytes short of a whole float are dropped: 10 bytes give 2 values.
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

std::string bytesOf(const std::vector<float>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)};
}

} // namespace huecast::test
