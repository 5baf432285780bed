// The two outputs of convert. The YUV stream owns the rule that every frame has one size.
#include "convert/FrameSink.h"

#include "color/ColorDiagnosis.h"
#include "color/DisplayChromaticities.h"
#include "color/VideoSignal.h"
#include "convert/ExrOutput.h"
#include "convert/YuvEncoder.h"
#include "core/Error.h"

#include <optional>

namespace OCIO = OCIO_NAMESPACE;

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

    uint64_t writeBytes(const FrameSize& size) const override {
        return yuvEncodeBytes(size, stream_.format);
    }

private:
    bool dither_;
    YuvStream stream_;
    std::optional<FrameSize> size_;
};

class ExrSink : public FrameSink {
public:
    ExrSink(std::string directory, unsigned cpus, ExrTags tags)
        : directory_(std::move(directory)), cpus_(cpus), tags_(std::move(tags)) {}

    void write(const FloatFrame& frame, int32_t frameNumber, const std::string& path) override {
        writeExrFrame(frame, directory_, frameNumber, path,
                      PendingFile::Naming::UnnamedWherePossible, tags_);
    }

    // The encoder's buffers: a block of rows for each CPU compressing, and one being filled.
    uint64_t writeBytes(const FrameSize& size) const override {
        constexpr uint64_t rowsPerBlock = 32;
        return (cpus_ + 1) * rowsPerBlock * floatFrameBytes({size.width, 1});
    }

private:
    std::string directory_;
    unsigned cpus_;
    ExrTags tags_;
};

// A 10-bit stream carries the signal of the display's own colour space, so the matrix follows
// its primaries; a display no video stream can carry is refused before any frame is read.
YuvStream yuvStreamFor(const ConvertOutput& output, const DisplayChoice& display,
                       const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    if (output.yuvFormat == YuvFormat::yuv420p)
        return {};
    std::optional<VideoSignal> signal;
    try {
        signal = streamVideoSignal(config, display.display.c_str(), display.view.c_str(),
                                   output.yuvFormat);
    } catch (const OCIO::Exception&) {
        rethrowColorFailure(config, "", display);
    }
    if (!signal)
        throw Error(failures::notVideoDisplay);
    return {output.yuvFormat, signal->matrix};
}

// The standard chromaticities attribute where the configuration gives the display's primaries,
// and the names of the transform under huecast's own prefix.
ExrTags exrTags(const std::string& configName, const DisplayChoice& display,
                const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                std::optional<int32_t> previewLutSize) {
    ExrTags tags;
    std::optional<Chromaticities> chromaticities;
    try {
        chromaticities =
            displayChromaticities(config, display.display.c_str(), display.view.c_str());
    } catch (const OCIO::Exception&) {
        rethrowColorFailure(config, "", display);
    }
    if (chromaticities)
        tags.emplace_back("chromaticities", OIIO::TypeDesc(OIIO::TypeDesc::FLOAT, 8), 1,
                          chromaticities->data());
    const std::pair<const char*, const std::string*> names[]{
        {"huecast:config", &configName},         {"huecast:display", &display.display},
        {"huecast:view", &display.view},         {"huecast:looks", &display.looks},
        {"huecast:lookFile", &display.lookFile}, {"huecast:cccid", &display.cccid},
    };
    for (const auto& [name, value] : names)
        if (!value->empty())
            tags.emplace_back(name, *value);
    // A preview frame must not pass for the exact transform it names.
    if (previewLutSize) {
        tags.emplace_back("huecast:precision", "preview");
        tags.emplace_back("huecast:lutSize", *previewLutSize);
    }
    return tags;
}

} // namespace

std::unique_ptr<FrameSink> makeFrameSink(const ConvertOutput& output, const DisplayChoice& display,
                                         const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                         const std::string& configName, unsigned cpus,
                                         std::optional<int32_t> previewLutSize) {
    if (output.floatDirectory.empty())
        return std::make_unique<YuvSink>(output.dither, yuvStreamFor(output, display, config));
    return std::make_unique<ExrSink>(
        output.floatDirectory, cpus,
        output.tagExr ? exrTags(configName, display, config, previewLutSize) : ExrTags{});
}

} // namespace huecast
