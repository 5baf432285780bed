// The planes of a frame, laid out in the stream's format, in one write.
#include "convert/YuvEncoder.h"

#include "convert/YuvPacking.h"
#include "core/Error.h"
#include "core/StandardStreams.h"

#include <cstdio>

namespace huecast {

uint64_t yuvEncodeBytes(const FrameSize& size, YuvFormat format) {
    const auto w = static_cast<uint64_t>(size.width);
    const auto h = static_cast<uint64_t>(size.height);
    const uint64_t samples = w * h + 2 * (((w + 1) / 2) * ((h + 1) / 2));
    // 10 bits: two bytes a code, and two a packed sample beside them (packTenBit).
    return format == YuvFormat::yuv420p ? samples : 4 * samples;
}

std::vector<uint8_t> encodeYuvStreamFrame(const RgbImage& image, const FrameCoding& coding) {
    const YuvStream& stream = coding.stream;
    if (stream.format == YuvFormat::yuv420p)
        return encodeEightBitPlanes(image, coding.ditherSeed);
    return packTenBit(encodeTenBitPlanes(image, stream.matrix, stream.siting, coding.ditherSeed),
                      static_cast<size_t>(image.width) * static_cast<size_t>(image.height),
                      stream.format);
}

void writeYuvFrame(const FloatFrame& frame, const FrameCoding& coding) {
    const std::vector<uint8_t> bytes =
        encodeYuvStreamFrame({framePixels(frame), frame.spec().width, frame.spec().height}, coding);
    std::FILE* out = standardOutput();
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fflush(out) != 0)
        throw Error(failures::cannotWriteOutput).withOption("--out-yuv", "-").withOutput("stdout");
}

} // namespace huecast
