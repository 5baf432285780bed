// The outputs of convert. The YUV stream owns the rule that every frame has one size.
#include "convert/FrameSink.h"

#include "color/ColorDiagnosis.h"
#include "color/ConvertDefaults.h"
#include "color/DisplayChromaticities.h"
#include "color/VideoSignal.h"
#include "convert/ExrOutput.h"
#include "convert/RgbOutput.h"
#include "convert/YuvEncoder.h"
#include "core/Error.h"

#include <functional>
#include <optional>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

class YuvSink : public FrameSink {
public:
    YuvSink(bool dither, YuvStream stream) : dither_(dither), stream_(stream) {}

    void write(const FloatFrame& frame, int32_t frameNumber, const std::string&,
               const std::string&) override {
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

// The tags of a frame shown through a view, which the viewing rules may pick by its source.
using TagsFor = std::function<ExrTags(const std::string& sourceSpace)>;

class ExrSink : public FrameSink {
public:
    ExrSink(std::string directory, unsigned cpus, TagsFor tagsFor)
        : directory_(std::move(directory)), cpus_(cpus), tagsFor_(std::move(tagsFor)) {}

    void claimFrames(int64_t first, int64_t last) override {
        claim_.emplace(directory_, first, last);
    }

    void write(const FloatFrame& frame, int32_t frameNumber, const std::string& path,
               const std::string& sourceSpace) override {
        // Written on one thread, frame after frame: the last source's tags serve the next.
        if (tagsFor_ && (!tagged_ || sourceSpace != taggedSpace_)) {
            tags_ = tagsFor_(sourceSpace);
            taggedSpace_ = sourceSpace;
            tagged_ = true;
        }
        writeExrFrame(frame, directory_, frameNumber, path,
                      PendingFile::Naming::UnnamedWherePossible, tags_);
    }

    // The encoder's buffers: two blocks of rows for each CPU compressing and one being filled,
    // each held three times over (the rows, the compressed block, the compressor's scratch). On
    // many CPUs these are a large part of a frame: about 4 MiB a CPU at 3840 wide.
    uint64_t writeBytes(const FrameSize& size) const override {
        constexpr uint64_t rowsPerBlock = 16;
        constexpr uint64_t copiesPerBlock = 3;
        return (2 * uint64_t{cpus_} + 1) * copiesPerBlock * rowsPerBlock *
               floatFrameBytes({size.width, 1});
    }

private:
    std::string directory_;
    unsigned cpus_;
    std::optional<ExrDirectoryClaim> claim_; // from before the first frame is read to the end
    TagsFor tagsFor_;                        // none: untagged frames
    ExrTags tags_;
    std::string taggedSpace_;
    bool tagged_ = false;
};

// The refusal of a choice no 10-bit stream carries, naming the view when the display's own
// default view would have a signal (a data view such as Raw), else the display.
Error notVideoDisplay(YuvFormat format, const DisplayChoice& display,
                      const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    bool viewAtFault = false;
    try {
        const char* defaultView = config->getDefaultView(display.display.c_str());
        viewAtFault = defaultView && display.view != defaultView &&
                      streamVideoSignal(config, display.display.c_str(), defaultView, format);
    } catch (const OCIO::Exception&) {
        viewAtFault = false;
    }
    std::string_view word;
    for (const auto& [each, name] : yuvFormatNames)
        if (each == format)
            word = name;
    return Error(failures::notVideoDisplay)
        .withOption("--yuv-format", std::string(word))
        .withItem(viewAtFault ? "view" : "display");
}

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
        throw notVideoDisplay(output.yuvFormat, display, config);
    return {output.yuvFormat, signal->matrix, output.chromaSiting};
}

// The standard chromaticities attribute where the configuration gives the display's primaries,
// and the names of the transform under huecast's own prefix.
ExrTags exrTags(const std::string& configName, const DisplayChoice& display,
                const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                std::optional<int32_t> previewLutSize) {
    ExrTags tags;
    std::optional<Chromaticities> chromaticities;
    try {
        if (display.colorSpace.empty()) // frames converted to a colour space leave no display
            chromaticities =
                displayChromaticities(config, display.display.c_str(), display.view.c_str());
    } catch (const OCIO::Exception&) {
        rethrowColorFailure(config, "", display);
    }
    if (chromaticities)
        tags.emplace_back("chromaticities", OIIO::TypeDesc(OIIO::TypeDesc::FLOAT, 8), 1,
                          chromaticities->data());
    const std::pair<const char*, const std::string*> names[]{
        {"huecast:config", &configName},
        {"huecast:display", &display.display},
        {"huecast:view", &display.view},
        {"huecast:looks", &display.looks},
        {"huecast:lookFile", &display.lookFile},
        {"huecast:cccid", &display.cccid},
        {"huecast:colorSpace", &display.colorSpace},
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
                                         const std::string& sourceSpace,
                                         const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                         const std::string& configName, unsigned cpus,
                                         std::optional<int32_t> previewLutSize) {
    if (output.floatDirectory.empty() && output.stream == OutputStream::rgb)
        return makeRgbSink(output.rgbFormat, output.dither);
    if (output.floatDirectory.empty())
        return std::make_unique<YuvSink>(
            output.dither,
            yuvStreamFor(output, resolveDisplayChoice(config, display, sourceSpace), config));
    TagsFor tagsFor;
    if (output.tagExr)
        tagsFor = [=](const std::string& frameSpace) {
            return exrTags(configName, resolveDisplayChoice(config, display, frameSpace), config,
                           previewLutSize);
        };
    return std::make_unique<ExrSink>(output.floatDirectory, cpus, std::move(tagsFor));
}

} // namespace huecast
