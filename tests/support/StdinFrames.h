// The frames of `convert --stdin-float`: per frame three planes G, B, R of native float32, the
// layout ffmpeg calls gbrpf32le.
#pragma once

#include "NoiseSequence.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace huecast::test {

// Packed RGB pixels, frame after frame of pixelsPerFrame pixels, as standard-input frames.
std::string stdinFrames(const std::vector<float>& rgb, size_t pixelsPerFrame);
// One frame.
std::string stdinFrames(const Pixels& pixels);

// Pixel index (frame * pixelsPerFrame + y * width + x) of planar G, B, R frames, as R, G, B.
std::array<double, 3> planarPixel(const std::vector<float>& planes, size_t pixelsPerFrame,
                                  size_t index);

// Native float32 values and their bytes.
std::vector<float> floatsOf(const std::string& bytes);
std::string bytesOf(const std::vector<float>& values);

} // namespace huecast::test
