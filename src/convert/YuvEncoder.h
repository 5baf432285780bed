// 4:2:0 limited-range encoding with a deterministic dither: 8-bit I420 BT.709, or 10-bit with
// the matrix of the display's signal.
#pragma once

#include "core/FrameSize.h"
#include "core/YuvFormat.h"
#include "input/FloatFrame.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace huecast {

// What a YUV stream carries: its layout, and for 10 bits the matrix of the display's signal.
struct YuvStream {
    YuvFormat format = YuvFormat::yuv420p;
    YuvMatrix matrix = YuvMatrix::bt709;
    ChromaSiting siting = ChromaSiting::center; // 10 bits; 8-bit chroma is always centred
};

// The most memory encoding one frame of this size holds: its bytes, and at 10 bits the codes
// they are packed from.
uint64_t yuvEncodeBytes(const FrameSize& size, YuvFormat format);

// Encodes packed float RGB of w × h pixels as 8-bit BT.709; the result is w·h + 2·cw·ch bytes.
std::vector<uint8_t> encodeYuvFrame(const float* rgb, int width, int height, int32_t frameNumber,
                                    bool dither);

// The 10-bit codes (64..940 luma, 64..960 chroma) of the same three planes, one after another.
std::vector<uint16_t> encodeTenBitPlanes(const float* rgb, int width, int height,
                                         int32_t frameNumber, bool dither, YuvMatrix matrix,
                                         ChromaSiting siting = ChromaSiting::center);

// One frame of the stream's format, as the bytes written.
std::vector<uint8_t> encodeYuvStreamFrame(const float* rgb, int width, int height,
                                          int32_t frameNumber, bool dither,
                                          const YuvStream& stream);

// Writes one frame to the parent's standard output and flushes it.
void writeYuvFrame(const FloatFrame& frame, int32_t frameNumber, bool dither,
                   const YuvStream& stream);

} // namespace huecast
