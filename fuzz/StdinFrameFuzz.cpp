// Raw float frames from a stream that may end, or fail, anywhere and that delivers its bytes in
// short pieces as a pipe does. The first bytes give the frame size, the frame count and how
// the stream behaves; the rest is the stream.
#include "core/Error.h"
#include "input/StdinFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using namespace huecast;

constexpr size_t controlBytes = 4;

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

struct Stream {
    const uint8_t* data;
    size_t size;
    size_t position;
    size_t piece; // the most one read hands out
    bool failsAtEnd;
};

ssize_t readPiece(void* cookie, char* buffer, size_t wanted) {
    auto& stream = *static_cast<Stream*>(cookie);
    const size_t left = stream.size - stream.position;
    if (left == 0)
        return stream.failsAtEnd ? -1 : 0;
    const size_t count = std::min({wanted, left, stream.piece});
    std::memcpy(buffer, stream.data + stream.position, count);
    stream.position += count;
    return static_cast<ssize_t>(count);
}

// Sample k of the stream, bit for bit.
uint32_t sampleBits(const uint8_t* stream, size_t k) {
    uint32_t bits;
    std::memcpy(&bits, stream + 4 * k, 4);
    return bits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < controlBytes)
        return 0;
    const FrameSize frameSize{1 + data[0] % 16, 1 + data[1] % 16};
    const size_t frames = 1 + data[2] % 4;
    Stream stream{data + controlBytes, size - controlBytes, 0, 1 + (data[3] & 0x7fu) * 4u,
                  (data[3] & 0x80u) != 0};
    std::FILE* file = fopencookie(&stream, "r", {readPiece, nullptr, nullptr, nullptr});
    require(file != nullptr);

    const size_t pixels =
        static_cast<size_t>(frameSize.width) * static_cast<size_t>(frameSize.height);
    const size_t frameBytes = 12 * pixels;
    for (size_t index = 0; index < frames; ++index) {
        const bool complete = stream.size >= (index + 1) * frameBytes;
        try {
            const FloatFrame frame = readStdinFloatFrame(frameSize, file);
            require(complete);
            const float* rgb = framePixels(frame);
            const uint8_t* planes = stream.data + index * frameBytes;
            for (size_t i = 0; i < pixels; ++i) {
                uint32_t r, g, b;
                std::memcpy(&r, rgb + 3 * i, 4);
                std::memcpy(&g, rgb + 3 * i + 1, 4);
                std::memcpy(&b, rgb + 3 * i + 2, 4);
                require(g == sampleBits(planes, i) && b == sampleBits(planes, pixels + i) &&
                        r == sampleBits(planes, 2 * pixels + i));
            }
        } catch (const Error& e) {
            require(!complete && std::strcmp(e.what(), "The float frame is incomplete.") == 0);
            break;
        }
    }
    std::fclose(file);
    return 0;
}
