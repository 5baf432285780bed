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
#include "convert/Progress.h"
#include "convert/StageThread.h"
#include "core/Error.h"

#include <future>
#include <optional>

namespace huecast {

DisplayChoice resolvedDisplay(const ConvertRequest& request, const OCIO::ConstConfigRcPtr& config) {
    return resolveDisplayChoice(config, request.display, request.input.srcColorSpace);
}

int runConvert(const ConvertRequest& request, const OCIO::ConstConfigRcPtr& config) {
    // What the job leaves unnamed is resolved for each frame's source space: without --src the
    // frames' hints may differ, and the viewing rules give each its own default view.
    DisplayPipeline pipeline(request.display, request.outputSize, config);
    const std::unique_ptr<FrameSink> sink =
        makeFrameSink(request.output, request.display, request.input.srcColorSpace, config,
                      request.config, request.job.cpus);
    // The stream's transfer, as its sink resolves the display and view.
    std::optional<HdrTransfer> lightTransfer;
    if (request.output.lightLevels)
        lightTransfer =
            lightLevelTransfer(request.output, resolvedDisplay(request, config), config);
    RunLight runLight; // the writer's alone
    FrameReader reader(pipeline, *sink, frameBudget(request.job),
                       extentKnownInAdvance(request.input),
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
        pipeline.apply(frame.pixels, frame.opened->sourceSpace, frame.processor);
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
            const bool reported =
                request.progressFd < 0 ||
                (lightTransfer ? writeProgressLine(
                                     request.progressFd, index + 1, total,
                                     runLight.add(measureFrameLight(done.pixels, *lightTransfer),
                                                  index + 1 == total))
                               : writeProgressLine(request.progressFd, index + 1, total));
            if (!reported)
                throw Error(failures::cannotWriteOutput)
                    .withOption("--progress-fd", std::to_string(request.progressFd))
                    .withOutput("progress");
        });
    }
    finishWriting();
    return 0;
}

} // namespace huecast
