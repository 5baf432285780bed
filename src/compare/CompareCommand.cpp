// Two frames at a time, one of each input; a frame number that only one input has is a line
// saying so. FLIP reads both frames in one space: linear Rec.709 (HDR), or the displayed values
// (LDR, --displayed).
#include "compare/CompareCommand.h"

#include "color/RgbRows.h"
#include "color/SourceView.h"
#include "compare/ErrorMap.h"
#include "compare/FrameDifference.h"
#include "core/Error.h"
#include "core/JsonNumber.h"
#include "core/Progress.h"
#include "core/RowBands.h"
#include "core/StandardStreams.h"
#include "input/FloatFrame.h"
#include "input/InputSet.h"

#include <algorithm>
#include <array>
#include <map>

namespace huecast {

namespace {

namespace OCIO = OCIO_NAMESPACE;

// What takes a source space to what FLIP reads: a conversion to linear Rec.709 (none for a source
// already there), or the view convert shows it through.
struct FlipConversion {
    OCIO::ConstCPUProcessorRcPtr linear;
    ConstViewProcessorPtr view;
};

// The conversion of each source space, built once per space.
class FlipSpace {
public:
    FlipSpace(const CompareRequest& request, OCIO::ConstConfigRcPtr config)
        : request_(request), config_(std::move(config)) {}

    void convert(FloatFrame& frame, const std::string& sourceSpace) {
        // One lookup serves both cases: a new space gets an empty entry, filled at once by build,
        // and a known one is reused for every later frame of either input.
        auto [entry, added] = conversions_.try_emplace(sourceSpace);
        if (added)
            entry->second = build(sourceSpace);
        const FlipConversion& conversion = entry->second;
        // Neither conversion set means the source is already linear Rec.709, so the pixels stay as
        // read.
        if (!conversion.linear && !conversion.view)
            return;
        float* pixels = framePixels(frame);
        const int32_t width = frame.spec().width;
        forEachRowBand(frame.spec().height, [&](int32_t firstRow, int32_t endRow) {
            // Pixels are packed triples, so at width 1920 row 100 starts at float 576000. The cast
            // comes first to keep the whole product in size_t. Bands cover separate rows, so they
            // can write in place side by side.
            float* rows = pixels + static_cast<size_t>(firstRow) * width * 3;
            if (conversion.view)
                conversion.view->apply(rows, static_cast<size_t>(endRow - firstRow) * width);
            else
                applyToRgbRows(conversion.linear, rows, width, endRow - firstRow);
        });
    }

private:
    // Sets at most one member, by request_.displayed, which is the same flag that tells
    // measureDifference how to read the pixels.
    FlipConversion build(const std::string& sourceSpace) const {
        if (!request_.displayed)
            return {.linear =
                        linearRec709Conversion(config_, sourceSpace, request_.display.context),
                    .view = nullptr};
        return {.linear = nullptr,
                .view = resolveSourceView(config_, request_.display, sourceSpace).exact};
    }

    // Held by reference, so the request must outlive this object; runCompare keeps both for the
    // length of its call.
    const CompareRequest& request_;
    OCIO::ConstConfigRcPtr config_;
    std::map<std::string, FlipConversion> conversions_;
};

// A cursor over one input's files. It moves only forward, so frame numbers must be asked for in
// ascending order, without skipping one the input has; a skipped file would hold the cursor in
// place. The pointers take returns point into span.frames, which must stay unchanged while they
// are used.
struct Input {
    FrameSpan span;
    size_t next = 0; // the next file of span.frames

    // The file of this frame number, if the input has one; steps past it.
    const InputFrame* take(int64_t number) {
        if (next < span.frames.size() && span.frames[next].frameNumber == number)
            return &span.frames[next++];
        return nullptr;
    }
};

// Gaps are allowed because runCompare reports an absent frame as a line of its own instead of
// failing.
Input openInput(const std::string& path, const FrameChoice& choice) {
    return {resolveFrameSpan({.path = path,
                              .firstFrame = choice.firstFrame,
                              .lastFrame = choice.lastFrame,
                              .gapsAllowed = true})};
}

// Reads, converts and measures one pair. The line is returned, not written, so a failure anywhere
// in here leaves no output line for the frame. flipMean is set only once the measurement is done.
std::string frameLine(const CompareRequest& request, std::array<const InputFrame*, 2> files,
                      int64_t number, const OCIO::ConstConfigRcPtr& config, FlipSpace& space,
                      float& flipMean) {
    std::array<LayerFrame, 2> frames;
    for (size_t i = 0; i < 2; ++i) {
        // The frame number is passed on only when the resolved file differs from the input as
        // given; an input that is itself the file is read without one.
        const std::optional<int64_t> named =
            files[i]->path != request.inputs[i] ? std::optional(number) : std::nullopt;
        frames[i] = readLayerFrame(files[i]->path, named, request.frames, config, readFloatFrame);
    }
    const OIIO::ImageSpec& a = frames[0].pixels.spec();
    const OIIO::ImageSpec& b = frames[1].pixels.spec();
    // Compared before converting, so a mismatched pair costs no colour work. The error names the
    // second input's file.
    if (a.width != b.width || a.height != b.height)
        throw Error(failures::differentFrameSizes).withPath(files[1]->path).withFrame(number);
    for (LayerFrame& frame : frames)
        space.convert(frame.pixels, frame.sourceSpace);
    // The third argument is true for linear pixels and false for displayed ones, so it must agree
    // with the choice FlipSpace::build made.
    const FrameDifference difference = measureDifference(frames[0].pixels, frames[1].pixels,
                                                         !request.displayed, request.threshold);
    if (!request.mapDirectory.empty())
        writeErrorMap(difference.errorMap, request.mapDirectory, number);
    flipMean = difference.flipMean;
    // difference.members goes in as ready JSON members without their own braces; frame 12 gives
    // {"frame":12, followed by them.
    return "{\"frame\":" + std::to_string(number) + "," + difference.members + "}\n";
}

// An empty list gives [], and 3 and 7 give [3,7].
std::string numberList(const std::vector<int64_t>& numbers) {
    std::string json = "[";
    for (size_t i = 0; i < numbers.size(); ++i)
        json += (i ? "," : "") + std::to_string(numbers[i]);
    return json + "]";
}

} // namespace

int runCompare(const CompareRequest& request, const OCIO::ConstConfigRcPtr& config) {
    std::array<Input, 2> inputs{openInput(request.inputs[0], request.frames),
                                openInput(request.inputs[1], request.frames)};
    // The union of both spans is walked: frames 1 to 10 against 5 to 12 give 12 lines, with 1 to
    // 4, 11 and 12 missing.
    const int64_t first = std::min(inputs[0].span.first, inputs[1].span.first);
    const int64_t last = std::max(inputs[0].span.last, inputs[1].span.last);
    const int64_t total = last - first + 1;
    FlipSpace space(request, config);
    std::vector<int64_t> missing;
    std::vector<int64_t> above;
    float worst = 0;
    for (int64_t number = first; number <= last; ++number) {
        // Both cursors are asked for every number before either result is tested, so each steps
        // past its file even when the other input has none.
        const std::array<const InputFrame*, 2> files{inputs[0].take(number),
                                                     inputs[1].take(number)};
        if (files[0] && files[1]) {
            float flipMean = 0;
            const std::string line = frameLine(request, files, number, config, space, flipMean);
            worst = std::max(worst, flipMean);
            // A mean equal to the limit passes; only a larger one is recorded. The run goes on, so
            // every later frame is still measured.
            if (request.failAbove && flipMean > *request.failAbove)
                above.push_back(number);
            writeOutputLine(line);
        } else {
            // Also reached for a number inside the range that neither input has.
            missing.push_back(number);
            writeOutputLine("{\"frame\":" + std::to_string(number) + ",\"missing\":true}\n");
        }
        // Missing frames count as progress too, so the last call reports total of total.
        writeRunProgress(request.progressFd, static_cast<uint64_t>(number - first + 1),
                         static_cast<uint64_t>(total));
    }
    writeOutputLine("{\"summary\":{\"frames\":" + std::to_string(total) + ",\"missing\":" +
                    numberList(missing) + ",\"worstFlipMean\":" + jsonNumber(worst) +
                    ",\"above\":" + numberList(above) + "}}\n");
    // The loop ascends, so the front is the lowest frame above the limit. Missing frames alone do
    // not fail the run.
    if (!above.empty())
        throw Error(failures::frameAboveFlipLimit).withFrame(above.front());
    return 0;
}

} // namespace huecast
