// Reads one frame of three planes, green, blue, red, and interleaves it as R, G, B, in the frame's
// own memory as the samples arrive: a stream that stops early has cost only what it sent.
#include "input/StdinFrame.h"

#include "core/Error.h"

#include <algorithm>
#include <vector>

namespace huecast {

namespace {

// Samples taken from the stream at a time.
constexpr size_t pieceSamples = size_t{1} << 16;

} // namespace

FloatFrame readStdinFloatFrame(const FrameSize& size, std::FILE* stream) {
    FloatFrame frame = makeFloatFrame(size.width, size.height);
    float* pixels = framePixels(frame);
    if (!pixels)
        throw Error(failures::cannotAllocateInputFrame);
    const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    // Green and blue wait as pairs in the frame's last two thirds (pair j at float count + 2j).
    // Red arrives last and completes pixel i at floats 3i to 3i + 2, behind every pair still
    // waiting: pair i + 1 starts at count + 2i + 2, never below 3i + 3.
    float* pairs = pixels + count;
    std::vector<float> piece(std::min(count, pieceSamples));
    for (const size_t plane : {0u, 1u, 2u}) {
        for (size_t first = 0; first < count; first += piece.size()) {
            const size_t n = std::min(piece.size(), count - first);
            if (std::fread(piece.data(), 4, n, stream) != n)
                throw Error(failures::incompleteFloatFrame);
            if (plane < 2) {
                for (size_t i = 0; i < n; ++i)
                    pairs[2 * (first + i) + plane] = piece[i];
                continue;
            }
            for (size_t i = 0; i < n; ++i) {
                const size_t pixel = first + i;
                const float green = pairs[2 * pixel];
                const float blue = pairs[2 * pixel + 1];
                pixels[3 * pixel] = piece[i];
                pixels[3 * pixel + 1] = green;
                pixels[3 * pixel + 2] = blue;
            }
        }
    }
    return frame;
}

uint64_t readStdinFloatFrameBytes(const FrameSize& size) {
    const uint64_t count = static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height);
    return floatFrameBytes(size) + 4 * std::min<uint64_t>(count, pieceSamples);
}

} // namespace huecast
