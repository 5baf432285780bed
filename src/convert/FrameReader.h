// Reads convert's frames in order, each only once its memory is claimed from what the job may
// use, and the next one ahead while the current one is converted when the source allows it.
#pragma once

#include "convert/DisplayPipeline.h"
#include "convert/FrameSink.h"
#include "convert/FrameSource.h"
#include "convert/MemoryBudget.h"
#include "convert/StageThread.h"
#include "core/JobContext.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace huecast {

// A frame whose pixels are read, with its view and the memory it holds.
struct ReadFrame {
    MemoryBudget::Claim claim; // first: given back only after the pixels are freed
    std::unique_ptr<OpenedFrame> opened;
    FloatFrame pixels;
    OIIO::ImageBuf alpha; // only for a sink that carries it, and a layer that has it
    std::shared_ptr<const FrameView> view; // what it is shown through
    uint64_t convertedBytes = 0;           // what it holds once converted, with its output
    bool read = false;                     // false: it did not fit beside the frames in flight

    // Past the pipeline the frame holds less: the rest goes back to the budget.
    void converted() { claim.shrinkTo(convertedBytes); }
};

// What a job's frames may hold of the memory it may use: the rest is kept for what the run holds
// besides them.
uint64_t frameBudget(const JobContext& job);

class FrameReader {
public:
    // Refuses before any work a frame size known in advance (known) that could never fit in
    // frameBytes, then opens the source. The pipeline and sink size each frame's memory and must
    // outlive the reader.
    FrameReader(DisplayPipeline& pipeline, const FrameSink& sink, uint64_t frameBytes,
                const std::optional<FrameExtent>& known,
                const std::function<std::unique_ptr<FrameSource>()>& openSource);

    size_t total() const { return source_->total(); }
    std::pair<int64_t, int64_t> frameNumbers() const { return source_->frameNumbers(); }

    // The next frame in order, read. One that does not fit beside the frames in flight is read
    // after waitForOutput, which returns once every earlier frame is written.
    ReadFrame next(const std::function<void()>& waitForOutput);

    // Call once the frames before this one are written: a file changed since it was read ahead
    // is read again, where reading one frame at a time would have opened it. True when it was.
    bool refresh(ReadFrame& frame);

private:
    struct Needs {
        uint64_t peak = 0;
        uint64_t converted = 0;
    };
    Needs needsOf(const FrameSize& size, uint64_t readBytes) const;
    void refuseIfNeverFits(const std::optional<FrameExtent>& known) const;
    // Open, source space, view, memory, pixels: the order in which a frame's failures are
    // found. A frame that does not fit beside the frames in flight is left unread, unless alone.
    ReadFrame read(std::unique_ptr<OpenedFrame> opened, bool alone);
    ReadFrame readUnnamed(std::unique_ptr<OpenedFrame> opened, bool alone);
    std::future<ReadFrame> readAhead();
    void unreadAhead();

    DisplayPipeline& pipeline_;
    const FrameSink& sink_;
    MemoryBudget budget_;
    std::unique_ptr<FrameSource> source_;
    size_t taken_ = 0;
    std::future<ReadFrame> ahead_;
    StageThread thread_; // last: it finishes before anything its jobs use goes
};

} // namespace huecast
