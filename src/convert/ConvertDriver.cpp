// Connects a frame source, the display pipeline and a frame sink, overlapping consecutive
// frames: while frame N is converted, frame N+1 is read and frame N-1 written. Output leaves in
// frame order from the writer alone, and a failure is reported where the one-frame-at-a-time
// order would meet it: after every earlier frame's output and progress line.
//
// Each frame claims the memory of its largest step from the run's budget before its pixels are
// read; one that does not fit beside the frames in flight is read once they are out, so under a
// tight allowance one frame at a time is in memory, and one that could never fit ends the run
// with a line instead of being killed by the kernel.
#include "convert/ConvertDriver.h"

#include "convert/DisplayPipeline.h"
#include "convert/FrameSink.h"
#include "convert/FrameSource.h"
#include "core/Error.h"
#include "core/MemoryAllowance.h"
#include "core/MemoryBudget.h"
#include "core/Progress.h"
#include "core/StageThread.h"
#include "core/UsableCpus.h"
#include "input/StdinFrame.h"

#include <algorithm>
#include <future>
#include <optional>

namespace huecast {

namespace {

constexpr uint64_t mebibyte = 1024 * 1024;

// What the run holds besides its frames, grown after the allowance was read: the colour
// processors, the allocator's slack, the decoders' and encoders' per-thread buffers.
uint64_t besidesFrames() { return (16 + 2 * uint64_t{usableCpus()}) * mebibyte; }

// The memory of one frame: at its largest step (read, resize, write), and once converted.
struct FrameNeeds {
    uint64_t peak = 0;
    uint64_t converted = 0;
};

struct ReadFrame {
    MemoryBudget::Claim claim; // first: given back only after the pixels are freed
    std::unique_ptr<OpenedFrame> opened;
    FloatFrame pixels;
    OCIO::ConstCPUProcessorRcPtr processor;
    FrameNeeds needs;
    bool read = false; // false: it did not fit beside the frames in flight
};

class Stages {
public:
    Stages(const Options& options, const OCIO::ConstConfigRcPtr& config)
        : pipeline(options, config), sink(makeFrameSink(options, config)) {}

    FrameNeeds needsOf(const FrameSize& size, uint64_t readBytes) const {
        const FrameSize output = pipeline.outputSize(size);
        const uint64_t converted = floatFrameBytes(output) + sink->writeBytes(output);
        return {std::max({readBytes, pipeline.applyBytes(size), converted}), converted};
    }

    // Open, source space, processor, memory, pixels: the order in which a frame's failures are
    // found. A frame that does not fit beside the frames in flight is left unread, unless alone.
    ReadFrame read(std::unique_ptr<OpenedFrame> opened, bool alone) {
        ReadFrame frame;
        frame.processor = pipeline.processorFor(opened->sourceSpace);
        frame.needs = needsOf(opened->size(), opened->readBytes());
        if (!budget.couldFit(frame.needs.peak))
            throw Error(failures::cannotAllocateImage);
        std::optional<MemoryBudget::Claim> claim = budget.tryClaim(frame.needs.peak);
        if (claim) {
            frame.claim = std::move(*claim);
            frame.pixels = opened->readPixels();
            frame.read = true;
        } else if (alone) {
            throw Error(failures::cannotAllocateImage);
        }
        frame.opened = std::move(opened);
        return frame;
    }

    void convert(ReadFrame& frame) {
        pipeline.apply(frame.pixels, frame.opened->sourceSpace, frame.processor);
        frame.claim.shrinkTo(frame.needs.converted);
    }

    DisplayPipeline pipeline;
    const std::unique_ptr<FrameSink> sink;
    MemoryBudget budget{memoryAllowance() > besidesFrames() ? memoryAllowance() - besidesFrames()
                                                            : 0};
};

// A size given on the command line whose frame could never fit is refused before any work.
void refuseSizesThatCannotFit(const Options& options, const Stages& stages) {
    std::optional<FrameNeeds> least;
    if (options.stdinSize)
        least = stages.needsOf(*options.stdinSize, readStdinFloatFrameBytes(*options.stdinSize));
    else if (options.outputSize)
        least = stages.needsOf(*options.outputSize, 0);
    if (least && !stages.budget.couldFit(least->peak))
        throw Error(failures::dimensionsTooLarge);
}

// A frame read ahead, waited for and made unread again: its memory goes back to the budget and
// it is read anew when its turn comes. A failure stays for its turn.
std::future<ReadFrame> unread(std::future<ReadFrame> pending) {
    std::promise<ReadFrame> again;
    try {
        ReadFrame frame = pending.get();
        frame.pixels = FloatFrame();
        frame.claim = MemoryBudget::Claim();
        frame.read = false;
        again.set_value(std::move(frame));
    } catch (...) {
        again.set_exception(std::current_exception());
    }
    return again.get_future();
}

} // namespace

void runConvert(const Options& options, const OCIO::ConstConfigRcPtr& config) {
    Stages stages(options, config);
    refuseSizesThatCannotFit(options, stages);
    const std::unique_ptr<FrameSource> source = makeFrameSource(options, config);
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
                ready.set_value(stages.read(source->next(), false));
            } catch (...) {
                ready.set_exception(std::current_exception());
            }
            return ready.get_future();
        }
        return reader.submit([&] { return stages.read(source->next(), false); });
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
            if (!frame.read) {
                // Too large beside the frames in flight: read once they are out.
                finishWriting();
                frame = stages.read(std::move(frame.opened), true);
            }
            if (readAhead && index + 1 < total)
                reading = startReading();
            stages.convert(frame);
        } catch (...) {
            finishWriting(); // an earlier frame's failure comes first
            throw;
        }
        finishWriting();
        if (!frame.opened->stillCurrent()) {
            // Changed since it was read ahead: read it again where reading one
            // frame at a time would have opened it, after the previous frame's output.
            std::unique_ptr<OpenedFrame> opened = source->reopen(*frame.opened);
            frame = ReadFrame();
            frame = stages.read(std::move(opened), false);
            if (!frame.read) {
                if (reading.valid())
                    reading = unread(std::move(reading));
                frame = stages.read(std::move(frame.opened), true);
            }
            stages.convert(frame);
        }
        written = writer.submit([&, frame = std::move(frame), index]() mutable {
            // Freed, and its claim given back, before the next frame may ask for it.
            const ReadFrame done = std::move(frame);
            stages.sink->write(done.pixels, done.opened->frameNumber, done.opened->path);
            if (options.progressFd >= 0 && !writeProgressLine(options.progressFd, index + 1, total))
                throw Error(failures::cannotWriteOutput);
        });
    }
    finishWriting();
}

} // namespace huecast
