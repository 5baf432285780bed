// One frame of the YUV stream: 4:2:0 limited range with a deterministic dither, 8-bit I420 BT.709
// or 10-bit with the matrix of the display's signal, as bytes and written to standard output.
#pragma once

#include "convert/YuvPlanes.h"
#include "core/FrameSize.h"
#include "core/YuvFormat.h"
#include "input/FloatFrame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace huecast {

// What a YUV stream carries: its layout, and for 10 bits the matrix of the display's signal.
struct YuvStream {
    YuvFormat format = YuvFormat::yuv420p;
    YuvMatrix matrix = YuvMatrix::bt709;
    ChromaSiting siting = ChromaSiting::center; // 10 bits; 8-bit chroma is always centred
};

// How one frame is encoded: its stream's form and, when dithered, the seed of its noise (the frame
// number).
struct FrameCoding {
    YuvStream stream;
    std::optional<int32_t> ditherSeed;
};

// The most memory encoding one frame of this size holds: its bytes, and at 10 bits the codes
// they are packed from.
uint64_t yuvEncodeBytes(const FrameSize& size, YuvFormat format);

// One frame of the stream's format, as the bytes written.
std::vector<uint8_t> encodeYuvStreamFrame(const RgbImage& image, const FrameCoding& coding);

// Writes one frame to the parent's standard output and flushes it.
void writeYuvFrame(const FloatFrame& frame, const FrameCoding& coding);

} // namespace huecast
