// Each frame claims the memory of its largest step before its pixels are read; one that does not
// fit beside the frames in flight is read once they are out, so under a tight allowance one frame
// at a time is in memory, and one that could never fit ends the run with a line instead of being
// killed by the kernel.
#include "convert/FrameReader.h"

#include "core/Error.h"

#include <algorithm>

namespace huecast {

namespace {

constexpr uint64_t mebibyte = 1024 * 1024;

} // namespace

uint64_t frameBudget(const JobContext& job) {
    // What the run holds besides its frames, grown after the allowance was read: the colour
    // processors, the allocator's slack, the decoders' and encoders' per-thread buffers and the
    // colour processor's scratch rows for each band in flight (measured on 15 CPUs: 4 MiB a CPU
    // keeps a run inside its limit, 2 did not).
    const uint64_t besidesFrames = (16 + 4 * uint64_t{job.cpus}) * mebibyte;
    return job.memoryBytes > besidesFrames ? job.memoryBytes - besidesFrames : 0;
}

FrameReader::FrameReader(DisplayPipeline& pipeline, const FrameSink& sink, uint64_t frameBytes,
                         const std::optional<FrameExtent>& known,
                         const std::function<std::unique_ptr<FrameSource>()>& openSource)
    : pipeline_(pipeline), sink_(sink), budget_(frameBytes) {
    refuseIfNeverFits(known);
    source_ = openSource();
}

FrameReader::Needs FrameReader::needsOf(const FrameSize& size, uint64_t readBytes) const {
    const FrameSize output = pipeline_.outputSize(size);
    // An alpha plane beside the colour is a third of its floats, at each size.
    const auto alphaBytes = [&](const FrameSize& at) {
        return sink_.carriesAlpha() ? floatFrameBytes(at) / 3 : 0;
    };
    const uint64_t converted =
        floatFrameBytes(output) + alphaBytes(output) + sink_.writeBytes(output);
    const uint64_t applied =
        pipeline_.applyBytes(size) + alphaBytes(size) + (output != size ? alphaBytes(output) : 0);
    return {std::max({readBytes + alphaBytes(size), applied, converted}), converted};
}

// A size given on the command line whose frame could never fit in what this job may use is
// refused before any work: the frames' own, or else the common output size, which every frame
// holds at least. The same line would succeed with more memory, so it is the input that cannot
// be allocated, not a command line to correct.
void FrameReader::refuseIfNeverFits(const std::optional<FrameExtent>& known) const {
    const auto sizeText = [](const FrameSize& size) {
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    };
    const std::optional<FrameSize>& common = pipeline_.commonOutputSize();
    if (known && !budget_.couldFit(needsOf(known->size, known->readBytes).peak)) {
        // The word at fault: the frames' own size when reading one alone could not fit, else the
        // size they are scaled to.
        const bool readFits =
            budget_.couldFit(std::max(known->readBytes, floatFrameBytes(known->size)));
        throw Error(failures::cannotAllocateInputFrame)
            .withOption(readFits && common ? "--size" : "--stdin-float",
                        sizeText(readFits && common ? *common : known->size));
    }
    if (!known && common && !budget_.couldFit(needsOf(*common, 0).peak))
        throw Error(failures::cannotAllocateImage).withOption("--size", sizeText(*common));
}

ReadFrame FrameReader::read(std::unique_ptr<OpenedFrame> opened, bool alone) {
    // Kept apart: the frame is gone by the time a failure arrives here.
    const std::string path = opened->path;
    const std::optional<int32_t> number =
        opened->numbered ? std::optional(opened->frameNumber) : std::nullopt;
    try {
        return readUnnamed(std::move(opened), alone);
    } catch (const std::exception&) {
        rethrowAtFrame(path, number);
    }
}

ReadFrame FrameReader::readUnnamed(std::unique_ptr<OpenedFrame> opened, bool alone) {
    ReadFrame frame;
    frame.view = pipeline_.viewFor(opened->sourceSpace);
    const Needs needs = needsOf(opened->size(), opened->readBytes());
    frame.convertedBytes = needs.converted;
    if (!budget_.couldFit(needs.peak))
        throw Error(failures::cannotAllocateImage);
    std::optional<MemoryBudget::Claim> claim = budget_.tryClaim(needs.peak);
    if (claim) {
        frame.claim = std::move(*claim);
        frame.pixels = opened->readPixels();
        if (sink_.carriesAlpha())
            frame.alpha = opened->readAlpha();
        frame.read = true;
    } else if (alone) {
        throw Error(failures::cannotAllocateImage);
    }
    frame.opened = std::move(opened);
    return frame;
}

ReadFrame FrameReader::next(const std::function<void()>& waitForOutput) {
    // A source read ahead is read on the reader's thread alone, the first frame too: its buffers
    // then come from one allocator arena, and the memory freed by a frame serves the next.
    if (!ahead_.valid() && source_->mayReadAhead())
        ahead_ = readAhead();
    ReadFrame frame = ahead_.valid() ? ahead_.get() : read(source_->next(), false);
    ++taken_;
    if (!frame.read) {
        waitForOutput();
        frame = read(std::move(frame.opened), true);
    }
    if (source_->mayReadAhead() && taken_ < source_->total())
        ahead_ = readAhead();
    return frame;
}

std::future<ReadFrame> FrameReader::readAhead() {
    return thread_.submit([this] { return read(source_->next(), false); });
}

bool FrameReader::refresh(ReadFrame& frame) {
    if (frame.opened->stillCurrent())
        return false;
    std::unique_ptr<OpenedFrame> opened = source_->reopen(*frame.opened);
    frame = ReadFrame();
    frame = read(std::move(opened), false);
    if (!frame.read) {
        unreadAhead();
        frame = read(std::move(frame.opened), true);
    }
    return true;
}

// The frame read ahead, waited for and made unread again: its memory goes back to the budget
// and it is read anew when its turn comes. A failure stays for its turn.
void FrameReader::unreadAhead() {
    if (!ahead_.valid())
        return;
    std::promise<ReadFrame> again;
    try {
        ReadFrame frame = ahead_.get();
        frame.pixels = FloatFrame();
        frame.alpha = OIIO::ImageBuf();
        frame.claim = MemoryBudget::Claim();
        frame.read = false;
        again.set_value(std::move(frame));
    } catch (...) {
        again.set_exception(std::current_exception());
    }
    ahead_ = again.get_future();
}

} // namespace huecast
