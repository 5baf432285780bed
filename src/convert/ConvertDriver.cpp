// Connects the frame reader, the display pipeline, a frame sink and the progress lines,
// overlapping consecutive frames: while frame N is converted, frame N+1 is read and frame N-1
// written. Output leaves in frame order from the writer alone, and a failure is reported where the
// one-frame-at-a-time order would meet it: after every earlier frame's output and progress line.
#include "convert/ConvertDriver.h"

#include "convert/DisplayPipeline.h"
#include "convert/FrameReader.h"
#include "convert/FrameSink.h"
#include "convert/FrameViews.h"
#include "convert/ProgressLines.h"
#include "convert/StageThread.h"

#include <algorithm>
#include <future>
#include <optional>

namespace huecast {

int runConvert(const ConvertRequest& request, const OCIO::ConstConfigRcPtr& config) {
    FrameViews views(request, config);
    DisplayPipeline pipeline(views, request.outputSize);
    const std::unique_ptr<FrameSink> sink = makeFrameSink(request, views);
    // A LUT may be made while frames are in flight (at a change of source space), so its memory
    // is kept out of what the frames may hold.
    uint64_t frameBytes = frameBudget(request.job);
    if (const std::optional<PreviewLut>& preview = views.preview())
        frameBytes -= std::min(frameBytes, lutBuildBytes(preview->size, preview->measure));
    FrameReader reader(pipeline, *sink, frameBytes, extentKnownInAdvance(request.input),
                       [&] { return makeFrameSource(request.input, config); });
    const size_t total = reader.total();
    ProgressLines progress = makeProgressLines(request, total); // the writer's alone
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
        pipeline.apply(frame.pixels, *frame.view);
        pipeline.resizePlane(frame.alpha);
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
            const ConvertedFrame converted{.pixels = done.pixels,
                                           .alpha = done.alpha,
                                           .number = done.opened->frameNumber,
                                           .path = done.opened->path,
                                           .view = *done.view};
            sink->write(converted);
            progress.written(converted, index);
        });
    }
    finishWriting();
    return 0;
}

} // namespace huecast
