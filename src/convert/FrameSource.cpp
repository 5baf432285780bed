// Files of an image input (opened, hinted, read) or frames from standard input.
#include "convert/FrameSource.h"

#include "color/CurrentFailure.h"
#include "core/Error.h"
#include "input/ColorHint.h"
#include "input/InputSet.h"
#include "input/SourceImage.h"
#include "input/StdinFrame.h"

#include <stdexcept>
#include <sys/stat.h>

namespace huecast {

namespace {

// Opens a run's frames one at a time behind one interface: image files resolved up front, or raw
// frames of one fixed size from standard input. next hands out an opened frame whose source space
// is already checked to be non-empty, and its pixels follow only when the caller asks that frame
// for them. Failures while opening are rethrown with the frame's path and number filled in. File
// frames also carry the file's state from before the open, by which a caller can notice a change
// and reopen the file.
void requireSourceSpace(const std::string& sourceSpace) {
    if (sourceSpace.empty())
        throw Error(failures::unknownSource);
}

// What a file's status says of its content: a file removed, replaced by a rename or rewritten in
// place differs in one of these from the file that was read.
struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileState of(const std::string& path) {
        struct stat status{};
        if (::stat(path.c_str(), &status) != 0)
            return {};
        return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    }
    // Two missing files compare unequal, so a file whose status cannot be read never counts as
    // current. The change time is compared besides the modification time because a program can set
    // the latter back after a rewrite, while the former still moves.
    bool operator==(const FileState& other) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return exists && other.exists && device == other.device && inode == other.inode &&
               size == other.size && same(modified, other.modified) && same(changed, other.changed);
    }
};

class OpenedImageFrame : public OpenedFrame {
public:
    OpenedImageFrame(SourceImage image, FileState before)
        : image_(std::move(image)), before_(before) {}
    FloatFrame readPixels() override { return readFloatFrame(image_); }
    OIIO::ImageBuf readAlpha() override { return readAlphaPlane(image_); }
    FrameSize size() const override { return floatFrameSize(image_); }
    uint64_t readBytes() const override { return readFloatFrameBytes(image_); }
    // Uses the base's path, which openUnnamed fills in only after construction, so the answer
    // means something only for a frame that open has returned.
    bool stillCurrent() const override { return FileState::of(path) == before_; }

private:
    SourceImage image_;
    FileState before_; // taken before the file was opened, so any later change shows
};

class ImageFrameSource : public FrameSource {
public:
    ImageFrameSource(const ConvertInput& input, const OCIO::ConstConfigRcPtr& config)
        : frames_(resolveInput({.path = input.path,
                                .firstFrame = input.firstFrame,
                                .lastFrame = input.lastFrame,
                                .gapsAllowed = false})),
          input_(input.path), layer_(input.layer), srcColorSpace_(input.srcColorSpace),
          config_(config) {}

    size_t total() const override { return frames_.size(); }

    std::pair<int64_t, int64_t> frameNumbers() const override {
        return {frames_.front().frameNumber, frames_.back().frameNumber};
    }

    std::unique_ptr<OpenedFrame> next() override {
        if (index_ == frames_.size())
            return nullptr;
        // The index moves before the file is opened, so a frame that fails to open is passed over,
        // not tried again, by a later call.
        const InputFrame& input = frames_[index_++];
        return open(input.frameNumber, input.path);
    }

    // Goes through open, which leaves index_ alone, the one member that next changes; the order of
    // the frames still to come is therefore unaffected.
    std::unique_ptr<OpenedFrame> reopen(const OpenedFrame& frame) const override {
        return open(frame.frameNumber, frame.path);
    }

    bool mayReadAhead() const override { return true; }

private:
    std::unique_ptr<OpenedFrame> open(int32_t frameNumber, const std::string& path) const {
        try {
            return openUnnamed(frameNumber, path);
        } catch (const std::exception&) {
            rethrowAtFrame(path, sequence_ ? std::optional(frameNumber) : std::nullopt);
        }
    }

    std::unique_ptr<OpenedFrame> openUnnamed(int32_t frameNumber, const std::string& path) const {
        const FileState before = FileState::of(path);
        SourceImage image = openSourceImage(path, layer_);
        // Refused before its colour space is asked for: no --src would make a movie readable.
        if (image.movie)
            throw Error(failures::movieInput);
        std::string sourceSpace = srcColorSpace_;
        // A space given with the input holds for every frame; otherwise each file's own hint is
        // computed, while image is still whole, since it is moved into the frame below. The check
        // that follows also catches a hint that came back empty.
        if (sourceSpace.empty())
            sourceSpace = computeColorHint(image, path, config_).colorSpace;
        requireSourceSpace(sourceSpace);
        auto frame = std::make_unique<OpenedImageFrame>(std::move(image), before);
        frame->frameNumber = frameNumber;
        frame->path = path;
        frame->sourceSpace = std::move(sourceSpace);
        frame->numbered = sequence_;
        return frame;
    }

    InputSet frames_;
    std::string input_;
    // The initializer reads frames_ and input_, so this must stay declared after both, and it
    // needs at least one resolved frame. Input a.exr resolved to a.exr gives false; an input whose
    // first frame resolves to a different path, such as a.0001.exr, gives true.
    bool sequence_ = frames_.front().path != input_;
    std::string layer_;
    std::string srcColorSpace_;
    OCIO::ConstConfigRcPtr config_;
    size_t index_ = 0;
};

class OpenedStdinFrame : public OpenedFrame {
public:
    explicit OpenedStdinFrame(FrameSize size) : size_(size) {}
    FloatFrame readPixels() override { return readStdinFloatFrame(size_); }
    FrameSize size() const override { return size_; }
    uint64_t readBytes() const override { return readStdinFloatFrameBytes(size_); }

private:
    FrameSize size_;
};

class StdinFrameSource : public FrameSource {
public:
    // Dereferences stdinSize, so it must be set; makeFrameSource builds this source only when it
    // is.
    explicit StdinFrameSource(const ConvertInput& input)
        : size_(*input.stdinSize), count_(static_cast<size_t>(input.stdinFrames)),
          srcColorSpace_(input.srcColorSpace) {}

    size_t total() const override { return count_; }

    std::unique_ptr<OpenedFrame> next() override {
        if (index_ == count_)
            return nullptr;
        // No pixels are read from the stream here; readPixels consumes them, so frames must be
        // read in the order they were handed out.
        auto frame = std::make_unique<OpenedStdinFrame>(size_);
        frame->frameNumber = static_cast<int32_t>(index_++);
        frame->sourceSpace = srcColorSpace_;
        frame->numbered = true;
        try {
            requireSourceSpace(frame->sourceSpace);
        } catch (const std::exception&) {
            // The number and the numbered flag are set before the check, so the error names the
            // frame; with a count of 3 that is 0, 1 or 2. The path stays empty.
            frame->rethrowHere();
        }
        return frame;
    }

    // FrameReader::refresh does not get this far: OpenedStdinFrame keeps the base stillCurrent,
    // which returns true, so refresh returns first.
    std::unique_ptr<OpenedFrame> reopen(const OpenedFrame&) const override {
        throw std::logic_error("standard-input frames cannot be read twice");
    }

    // A producer may wait for a frame's output before it sends the next.
    bool mayReadAhead() const override { return false; }

private:
    FrameSize size_;
    size_t count_;
    std::string srcColorSpace_;
    size_t index_ = 0;
};

} // namespace

// Fills only what is blank, so the innermost name wins: an error that already holds frame 7 keeps
// it when an outer handler passes 8.
void rethrowAtFrame(const std::string& path, std::optional<int32_t> frameNumber) {
    Error error = currentError();
    if (error.detail.path.empty())
        error.detail.path = path;
    if (!error.detail.frame && frameNumber)
        error.detail.frame = *frameNumber;
    throw error;
}

void OpenedFrame::rethrowHere() const {
    rethrowAtFrame(path, numbered ? std::optional(frameNumber) : std::nullopt);
}

std::unique_ptr<FrameSource> makeFrameSource(const ConvertInput& input,
                                             const OCIO::ConstConfigRcPtr& config) {
    if (input.stdinSize)
        return std::make_unique<StdinFrameSource>(input);
    return std::make_unique<ImageFrameSource>(input, config);
}

// An image file's size is known only once it is opened, so such inputs give nothing here. For
// standard input the bytes come from the same function as OpenedStdinFrame::readBytes, so the
// early refusal and the later claim work from one figure.
std::optional<FrameExtent> extentKnownInAdvance(const ConvertInput& input) {
    if (!input.stdinSize)
        return std::nullopt;
    return FrameExtent{*input.stdinSize, readStdinFloatFrameBytes(*input.stdinSize)};
}

} // namespace huecast
