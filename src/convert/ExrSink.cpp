// The standard chromaticities attribute where the configuration gives the display's primaries,
// and the names of the transform under huecast's own prefix.
#include "convert/ExrSink.h"

#include "color/ColorDiagnosis.h"
#include "color/DisplayChromaticities.h"

#include <utility>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

ExrTags exrTags(const ExrTagging& tagging, const DisplayChoice& display) {
    ExrTags tags;
    std::optional<Chromaticities> chromaticities;
    try {
        if (display.colorSpace.empty()) // frames converted to a colour space leave no display
            chromaticities = displayChromaticities(tagging.config, display.display.c_str(),
                                                   display.view.c_str());
    } catch (const OCIO::Exception&) {
        rethrowColorFailure(tagging.config, "", display);
    }
    if (chromaticities)
        tags.emplace_back("chromaticities", OIIO::TypeDesc(OIIO::TypeDesc::FLOAT, 8), 1,
                          chromaticities->data());
    const std::pair<const char*, const std::string*> names[]{
        {"huecast:config", &tagging.configName},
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
    if (tagging.previewLutSize) {
        tags.emplace_back("huecast:precision", "preview");
        tags.emplace_back("huecast:lutSize", *tagging.previewLutSize);
    }
    return tags;
}

} // namespace

ExrSink::ExrSink(std::string directory, unsigned cpus, std::optional<ExrTagging> tagging)
    : directory_(std::move(directory)), cpus_(cpus), tagging_(std::move(tagging)) {}

void ExrSink::claimFrames(int64_t first, int64_t last) { claim_.emplace(directory_, first, last); }

void ExrSink::write(const ConvertedFrame& frame) {
    // Written on one thread, frame after frame: the last source's tags serve the next.
    if (tagging_ && (!tagged_ || frame.view.source != taggedSpace_)) {
        tags_ = exrTags(*tagging_, frame.view.choice);
        taggedSpace_ = frame.view.source;
        tagged_ = true;
    }
    writeExrFrame(frame.pixels, directory_, frame.number, frame.path,
                  PendingFile::Naming::UnnamedWherePossible, tags_);
}

// The encoder's buffers: two blocks of rows for each CPU compressing and one being filled, each
// held three times over (the rows, the compressed block, the compressor's scratch). On many CPUs
// these are a large part of a frame: about 4 MiB a CPU at 3840 wide.
uint64_t ExrSink::writeBytes(const FrameSize& size) const {
    constexpr uint64_t rowsPerBlock = 16;
    constexpr uint64_t copiesPerBlock = 3;
    return (2 * uint64_t{cpus_} + 1) * copiesPerBlock * rowsPerBlock *
           floatFrameBytes({size.width, 1});
}

} // namespace huecast
