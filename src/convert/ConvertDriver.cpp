// Connects the frame reader, the display pipeline and a frame sink, overlapping consecutive
// frames: while frame N is converted, frame N+1 is read and frame N-1 written. Output leaves in
// frame order from the writer alone, and a failure is reported where the one-frame-at-a-time
// order would meet it: after every earlier frame's output and progress line.
#include "convert/ConvertDriver.h"

#include "color/ConvertDefaults.h"
#include "convert/DisplayPipeline.h"
#include "convert/FrameReader.h"
#include "convert/FrameSink.h"
#include "convert/LightLevels.h"
#include "convert/StageThread.h"
#include "core/Error.h"
#include "core/Progress.h"

#include <algorithm>
#include <future>
#include <optional>

namespace huecast {

DisplayChoice resolvedDisplay(const ConvertRequest& request, const OCIO::ConstConfigRcPtr& config) {
    return resolveDisplayChoice(config, request.display, request.input.srcColorSpace);
}

namespace {

// Only the first progress line carries the LUT's error, so only a run with progress lines
// measures it.
std::optional<PreviewLut> previewLut(const ConvertRequest& request) {
    if (request.precision != Precision::preview)
        return std::nullopt;
    return PreviewLut{.size = request.lutSize.value_or(defaultLutSize),
                      .measure =
                          request.progressFd >= 0 ? LutMeasure::measured : LutMeasure::unmeasured};
}

// The first line of a preview tells how far its LUT is from the exact view, as bake does.
std::string progressExtra(size_t index, const ReadFrame& frame) {
    if (index != 0 || !frame.processor.lutError)
        return {};
    return ",\"lutError\":" + lutErrorJson(*frame.processor.lutError);
}

} // namespace

int runConvert(const ConvertRequest& request, const OCIO::ConstConfigRcPtr& config) {
    // What the job leaves unnamed is resolved for each frame's source space: without --src the
    // frames' hints may differ, and the viewing rules give each its own default view.
    const std::optional<PreviewLut> preview = previewLut(request);
    DisplayPipeline pipeline(request.display, request.outputSize, config, preview);
    const std::unique_ptr<FrameSink> sink = makeFrameSink(
        request.output, request.display, request.input.srcColorSpace, config, request.config,
        request.job.cpus, preview ? std::optional(preview->size) : std::nullopt);
    // The stream's transfer, as its sink resolves the display and view.
    std::optional<HdrTransfer> lightTransfer;
    if (request.output.lightLevels)
        lightTransfer =
            lightLevelTransfer(request.output, resolvedDisplay(request, config), config);
    RunLight runLight; // the writer's alone
    // A LUT may be made while frames are in flight (at a change of source space), so its memory
    // is kept out of what the frames may hold.
    uint64_t frameBytes = frameBudget(request.job);
    if (preview)
        frameBytes -= std::min(frameBytes, lutBuildBytes(preview->size, preview->measure));
    FrameReader reader(pipeline, *sink, frameBytes, extentKnownInAdvance(request.input),
                       [&] { return makeFrameSource(request.input, config); });
    const size_t total = reader.total();
    // Before any frame is read, so that a run refused for its output has done no work.
    const auto [firstNumber, lastNumber] = reader.frameNumbers();
    sink->claimFrames(firstNumber, lastNumber);

    StageThread writer; // after everything its jobs use, so it finishes before any of it goes
    std::future<void> written; // the previous frame's output and progress line
    const auto finishWriting = [&] {
        if (written.valid())
            written.get();
    };
    const auto convert = [&](ReadFrame& frame) {
        pipeline.apply(frame.pixels, frame.opened->sourceSpace, frame.processor.cpu);
        frame.converted();
    };

    for (size_t index = 0; index < total; ++index) {
        ReadFrame frame;
        try {
            frame = reader.next(finishWriting);
            convert(frame);
        } catch (...) {
            finishWriting(); // an earlier frame's failure comes first
            throw;
        }
        finishWriting();
        if (reader.refresh(frame))
            convert(frame);
        written = writer.submit([&, frame = std::move(frame), index]() mutable {
            // Freed, and its claim given back, before the next frame may ask for it.
            const ReadFrame done = std::move(frame);
            sink->write(done.pixels, done.opened->frameNumber, done.opened->path,
                        done.opened->sourceSpace);
            std::string extra = progressExtra(index, done);
            if (lightTransfer)
                extra += runLight.add(measureFrameLight(done.pixels, *lightTransfer),
                                      index + 1 == total);
            if (request.progressFd >= 0 &&
                !writeProgressLine(request.progressFd, index + 1, total, extra))
                throw Error(failures::cannotWriteOutput)
                    .withOption("--progress-fd", std::to_string(request.progressFd))
                    .withOutput("progress");
        });
    }
    finishWriting();
    return 0;
}

} // namespace huecast
