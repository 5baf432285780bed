// 8-bit I420 BT.709 limited-range encoding with a deterministic dither.
#pragma once

#include "input/FloatFrame.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace huecast {

// The bytes of one encoded frame: w·h + 2·cw·ch.
size_t yuvFrameBytes(int width, int height);

// Encodes packed float RGB of w × h pixels; the result is w·h + 2·cw·ch bytes.
std::vector<uint8_t> encodeYuvFrame(const float* rgb, int width, int height, int32_t frameNumber,
                                    bool dither);

// The plain per-pixel rule for the undithered luma plane; the encoder's faster path must give
// the same bytes.
void encodeLumaScalar(const float* rgb, size_t pixelCount, uint8_t* luma);

// Writes one frame to the parent's standard output and flushes it.
void writeYuvFrame(const FloatFrame& frame, int32_t frameNumber, bool dither);

} // namespace huecast
