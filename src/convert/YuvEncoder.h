// 4:2:0 limited-range encoding with a deterministic dither: 8-bit I420 BT.709, or 10-bit with
// the matrix of the display's signal.
#pragma once

#include "core/Options.h"
#include "input/FloatFrame.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace huecast {

enum class YuvMatrix { bt709, bt2020 };

// What a YUV stream carries: its layout, and for 10 bits the matrix of the display's signal.
struct YuvStream {
    YuvFormat format = YuvFormat::yuv420p;
    YuvMatrix matrix = YuvMatrix::bt709;
};

// The bytes of one encoded frame: w·h + 2·cw·ch samples of one byte, or of two at 10 bits.
size_t yuvFrameBytes(int width, int height, YuvFormat format);

// Encodes packed float RGB of w × h pixels as 8-bit BT.709; the result is w·h + 2·cw·ch bytes.
std::vector<uint8_t> encodeYuvFrame(const float* rgb, int width, int height, int32_t frameNumber,
                                    bool dither);

// The 10-bit codes (64..940 luma, 64..960 chroma) of the same three planes, one after another.
std::vector<uint16_t> encodeTenBitPlanes(const float* rgb, int width, int height,
                                         int32_t frameNumber, bool dither, YuvMatrix matrix);

// One frame of the stream's format, as the bytes written.
std::vector<uint8_t> encodeYuvStreamFrame(const float* rgb, int width, int height,
                                          int32_t frameNumber, bool dither,
                                          const YuvStream& stream);

// The plain per-pixel rule for the undithered luma plane; the encoder's faster path must give
// the same bytes.
void encodeLumaScalar(const float* rgb, size_t pixelCount, uint8_t* luma);

// Writes one frame to the parent's standard output and flushes it.
void writeYuvFrame(const FloatFrame& frame, int32_t frameNumber, bool dither,
                   const YuvStream& stream);

} // namespace huecast
