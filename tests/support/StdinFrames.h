// The frames of `convert --stdin-float`: per frame three planes G, B, R of native float32, the
// layout ffmpeg calls gbrpf32le.
#pragma once

#include "NoiseSequence.h"

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace huecast::test {

// Packed RGB pixels, frame after frame of pixelsPerFrame pixels, as standard-input frames.
std::string stdinFrames(const std::vector<float>& rgb, size_t pixelsPerFrame);
// One frame.
std::string stdinFrames(const Pixels& pixels);

// Scene light, value after value, drawn on a log scale from 2^-8 to 2^highestStop: from deep
// shadow to highlights. The same seed gives the same values.
class SceneLight {
public:
    SceneLight(unsigned seed, float highestStop) : random_(seed), stops_(-8.0f, highestStop) {}
    float operator()();

private:
    std::mt19937 random_;
    std::uniform_real_distribution<float> stops_;
};

// One frame of width x height whose planar G, B, R values are scene light up to 2^3, drawn in
// the order they are sent.
std::string sceneFrame(int width, int height, unsigned seed);

// Pixel index (frame * pixelsPerFrame + y * width + x) of planar G, B, R frames, as R, G, B.
std::array<double, 3> planarPixel(const std::vector<float>& planes, size_t pixelsPerFrame,
                                  size_t index);

// Native float32 values and their bytes.
std::vector<float> floatsOf(const std::string& bytes);
std::string bytesOf(const std::vector<float>& values);

} // namespace huecast::test
