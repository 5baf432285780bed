// The YUV stream owns the rule that every frame has one size.
#include "convert/YuvSink.h"

#include "convert/YuvEncoder.h"
#include "core/Error.h"

namespace huecast {

YuvSink::YuvSink(const ConvertOutput& output) : output_(output) {}

void YuvSink::write(const ConvertedFrame& frame) {
    // A raw stream has no header: a change of size would garble every later frame.
    const FrameSize size{frame.pixels.spec().width, frame.pixels.spec().height};
    if (size_ && size != *size_)
        throw Error(failures::mixedOutputSizes);
    YuvStream stream{
        .format = output_.yuvFormat, .matrix = YuvMatrix::bt709, .siting = output_.chromaSiting};
    if (stream.format == YuvFormat::yuv420p)
        stream.siting = ChromaSiting::center;
    else if (frame.view.signal)
        stream.matrix = frame.view.signal->matrix;
    // Dithered, each frame's noise is seeded by its number, so a frame always gives the same bytes.
    const std::optional<int32_t> seed = output_.dither ? std::optional(frame.number) : std::nullopt;
    writeYuvFrame(frame.pixels, {.stream = stream, .ditherSeed = seed});
    size_ = size;
}

uint64_t YuvSink::writeBytes(const FrameSize& size) const {
    return yuvEncodeBytes(size, output_.yuvFormat);
}

} // namespace huecast
