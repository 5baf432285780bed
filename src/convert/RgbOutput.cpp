// Each frame packed on the pool into one buffer, then written in one call and flushed, so a
// reader never waits on half a frame.
#include "convert/RgbOutput.h"

#include "convert/RgbPacking.h"
#include "core/Error.h"
#include "core/StandardStreams.h"

#include <cstdio>
#include <new>
#include <optional>
#include <vector>

namespace huecast {

namespace {

class RgbSink : public FrameSink {
public:
    RgbSink(RgbFormat format, bool dither) : format_(format), dither_(dither) {}

    bool carriesAlpha() const override { return rgbLayout(format_).channels == 4; }

    void write(const ConvertedFrame& frame) override {
        const FrameSize size{frame.pixels.spec().width, frame.pixels.spec().height};
        if (size_ && size != *size_)
            throw Error(failures::mixedOutputSizes);
        // Every frame has the size of the first, so one buffer serves them all; a fresh one per
        // frame would cost its pages' first touch again each time.
        try {
            bytes_.resize(static_cast<size_t>(rgbFrameBytes(size, format_)));
        } catch (const std::bad_alloc&) {
            throw Error(failures::cannotAllocateImage);
        }
        const std::optional<int32_t> seed = dither_ ? std::optional(frame.number) : std::nullopt;
        packRgbFrame({.rgb = framePixels(frame.pixels),
                      .alpha = static_cast<const float*>(frame.alpha.localpixels()),
                      .width = size.width,
                      .height = size.height},
                     format_, seed, bytes_.data());
        std::FILE* out = standardOutput();
        if (!out || std::fwrite(bytes_.data(), 1, bytes_.size(), out) != bytes_.size() ||
            std::fflush(out) != 0)
            throw Error(failures::cannotWriteOutput)
                .withOption("--out-rgb", "-")
                .withOutput("stdout");
        size_ = size;
    }

    uint64_t writeBytes(const FrameSize& size) const override {
        return rgbFrameBytes(size, format_);
    }

private:
    RgbFormat format_;
    bool dither_;
    std::optional<FrameSize> size_;
    std::vector<uint8_t> bytes_; // the writer's alone; claimed with each frame (writeBytes)
};

} // namespace

std::unique_ptr<FrameSink> makeRgbSink(const ConvertOutput& output) {
    return std::make_unique<RgbSink>(output.rgbFormat, output.dither);
}

} // namespace huecast
