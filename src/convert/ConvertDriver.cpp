// Connects a frame source, the display pipeline and a frame sink, overlapping consecutive
// frames: while frame N is converted, frame N+1 is read and frame N-1 written. Output leaves in
// frame order from the writer alone, and a failure is reported where the one-frame-at-a-time
// order would meet it: after every earlier frame's output and progress line.
#include "convert/ConvertDriver.h"

#include "convert/DisplayPipeline.h"
#include "convert/FrameSink.h"
#include "convert/FrameSource.h"
#include "core/Error.h"
#include "core/Progress.h"
#include "core/StageThread.h"

#include <future>
#include <optional>

namespace huecast {

namespace {

struct ReadFrame {
    std::unique_ptr<OpenedFrame> opened;
    FloatFrame pixels;
    OCIO::ConstCPUProcessorRcPtr processor;
};

// Open, source space, processor, pixels: the order in which a frame's failures are found.
ReadFrame readFrame(std::unique_ptr<OpenedFrame> opened, DisplayPipeline& pipeline) {
    ReadFrame frame;
    frame.processor = pipeline.processorFor(opened->sourceSpace);
    frame.pixels = opened->readPixels();
    frame.opened = std::move(opened);
    return frame;
}

} // namespace

void runConvert(const Options& options, const OCIO::ConstConfigRcPtr& config) {
    const std::unique_ptr<FrameSource> source = makeFrameSource(options, config);
    DisplayPipeline pipeline(options, config);
    const std::unique_ptr<FrameSink> sink = makeFrameSink(options, config);
    const size_t total = source->total();

    // Frames on standard input are read in turn, while the previous frame is written: a producer
    // may wait for a frame's output before it sends the next.
    const bool readAhead = options.input() == InputKind::files;
    // Declared after everything their jobs use, so they finish before any of it goes.
    StageThread reader;
    StageThread writer;
    const auto startReading = [&] {
        std::promise<ReadFrame> ready;
        if (!readAhead) {
            try {
                ready.set_value(readFrame(source->next(), pipeline));
            } catch (...) {
                ready.set_exception(std::current_exception());
            }
            return ready.get_future();
        }
        return reader.submit([&] { return readFrame(source->next(), pipeline); });
    };
    std::future<void> written; // the previous frame's output and progress line
    const auto finishWriting = [&] {
        if (written.valid())
            written.get();
    };

    std::future<ReadFrame> reading;
    for (size_t index = 0; index < total; ++index) {
        ReadFrame frame;
        try {
            if (!reading.valid())
                reading = startReading();
            frame = reading.get();
            if (readAhead && index + 1 < total)
                reading = startReading();
            pipeline.apply(frame.pixels, frame.opened->sourceSpace, frame.processor);
        } catch (...) {
            finishWriting(); // an earlier frame's failure comes first
            throw;
        }
        finishWriting();
        if (!frame.opened->stillCurrent()) {
            // Changed since it was read ahead: read it again where reading one
            // frame at a time would have opened it, after the previous frame's output.
            frame = readFrame(source->reopen(*frame.opened), pipeline);
            pipeline.apply(frame.pixels, frame.opened->sourceSpace, frame.processor);
        }
        written = writer.submit([&, frame = std::move(frame), index] {
            sink->write(frame.pixels, frame.opened->frameNumber, frame.opened->path);
            if (options.progressFd >= 0 && !writeProgressLine(options.progressFd, index + 1, total))
                throw Error(failures::cannotWriteOutput);
        });
    }
    finishWriting();
}

} // namespace huecast
