// Reads one frame of three planes, green, blue, red, and interleaves it as R, G, B.
#include "input/StdinFrame.h"

#include "core/Error.h"

#include <vector>

namespace huecast {

FloatFrame readStdinFloatFrame(const FrameSize& size, std::FILE* stream) {
    FloatFrame frame = makeFloatFrame(size.width, size.height);
    float* pixels = framePixels(frame);
    if (!pixels)
        throw Error(failures::cannotAllocateInputFrame);
    const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    std::vector<float> plane(count);
    for (const size_t channel : {1u, 2u, 0u}) {
        if (std::fread(plane.data(), 4, count, stream) != count)
            throw Error(failures::incompleteFloatFrame);
        for (size_t i = 0; i < count; ++i)
            pixels[3 * i + channel] = plane[i];
    }
    return frame;
}

} // namespace huecast
