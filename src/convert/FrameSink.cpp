// The two outputs of convert. The YUV stream owns the rule that every frame has one size.
#include "convert/FrameSink.h"

#include "convert/ExrOutput.h"
#include "convert/YuvEncoder.h"
#include "core/Error.h"
#include "core/UsableCpus.h"
#include "core/VideoSignal.h"

#include <optional>

namespace huecast {

namespace {

class YuvSink : public FrameSink {
public:
    YuvSink(bool dither, YuvStream stream) : dither_(dither), stream_(stream) {}

    void write(const FloatFrame& frame, int32_t frameNumber, const std::string&) override {
        // A raw stream has no header: a change of size would garble every later frame.
        const FrameSize size{frame.spec().width, frame.spec().height};
        if (size_ && size != *size_)
            throw Error(failures::mixedOutputSizes);
        writeYuvFrame(frame, frameNumber, dither_, stream_);
        size_ = size;
    }

    // The encoded frame; at 10 bits its codes are held beside their packed bytes.
    uint64_t writeBytes(const FrameSize& size) const override {
        const size_t bytes = yuvFrameBytes(size.width, size.height, stream_.format);
        return stream_.format == YuvFormat::yuv420p ? bytes : 2 * bytes;
    }

private:
    bool dither_;
    YuvStream stream_;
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

// A 10-bit stream carries the signal of the display's own colour space, so the matrix follows
// its primaries; a display no video stream can carry is refused before any frame is read.
YuvStream yuvStreamFor(const Options& options, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    if (options.yuvFormat == YuvFormat::yuv420p)
        return {};
    const std::optional<VideoSignal> signal =
        displayVideoSignal(config, options.display.c_str(), options.view.c_str());
    if (!signal)
        throw Error(failures::notVideoDisplay);
    return {options.yuvFormat, signal->matrix == "bt2020nc" ? YuvMatrix::bt2020 : YuvMatrix::bt709};
}

} // namespace

std::unique_ptr<FrameSink> makeFrameSink(const Options& options,
                                         const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    if (options.output() == OutputKind::yuv)
        return std::make_unique<YuvSink>(options.dither, yuvStreamFor(options, config));
    return std::make_unique<ExrSink>(options.outFloatDir);
}

} // namespace huecast
