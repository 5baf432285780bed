// The two outputs of convert. The YUV stream owns the rule that every frame has one size.
#include "convert/FrameSink.h"

#include "convert/ExrOutput.h"
#include "convert/YuvEncoder.h"
#include "core/Error.h"
#include "core/UsableCpus.h"

#include <optional>

namespace huecast {

namespace {

class YuvSink : public FrameSink {
public:
    explicit YuvSink(bool dither) : dither_(dither) {}

    void write(const FloatFrame& frame, int32_t frameNumber, const std::string&) override {
        // A raw stream has no header: a change of size would garble every later frame.
        const FrameSize size{frame.spec().width, frame.spec().height};
        if (size_ && size != *size_)
            throw Error(failures::mixedOutputSizes);
        writeYuvFrame(frame, frameNumber, dither_);
        size_ = size;
    }

    uint64_t writeBytes(const FrameSize& size) const override {
        return yuvFrameBytes(size.width, size.height);
    }

private:
    bool dither_;
    std::optional<FrameSize> size_;
};

class ExrSink : public FrameSink {
public:
    explicit ExrSink(std::string directory) : directory_(std::move(directory)) {}

    void write(const FloatFrame& frame, int32_t frameNumber, const std::string& path) override {
        writeExrFrame(frame, directory_, frameNumber, path);
    }

    // The encoder's buffers: a block of rows for each CPU compressing, and one being filled.
    uint64_t writeBytes(const FrameSize& size) const override {
        constexpr uint64_t rowsPerBlock = 32;
        return (usableCpus() + 1) * rowsPerBlock * floatFrameBytes({size.width, 1});
    }

private:
    std::string directory_;
};

} // namespace

std::unique_ptr<FrameSink> makeFrameSink(const Options& options) {
    if (options.output() == OutputKind::yuv)
        return std::make_unique<YuvSink>(options.dither);
    return std::make_unique<ExrSink>(options.outFloatDir);
}

} // namespace huecast
