// Files of an image input (opened, hinted, read) or frames from standard input.
#include "convert/FrameSource.h"

#include "core/Error.h"
#include "input/ColorHint.h"
#include "input/InputSet.h"
#include "input/SourceImage.h"
#include "input/StdinFrame.h"

#include <stdexcept>
#include <sys/stat.h>

namespace huecast {

namespace {

void requireSourceSpace(const std::string& sourceSpace) {
    if (sourceSpace.empty())
        throw Error(failures::unknownSource);
}

class OpenedImageFrame : public OpenedFrame {
public:
    OpenedImageFrame(SourceImage image, const std::string& filePath) : image_(std::move(image)) {
        struct stat status {};
        known_ = ::stat(filePath.c_str(), &status) == 0;
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }
    FloatFrame readPixels() override { return readFloatFrame(image_); }
    bool stillCurrent() const override {
        struct stat status {};
        return known_ && ::stat(path.c_str(), &status) == 0 && status.st_dev == device_ &&
               status.st_ino == inode_;
    }

private:
    SourceImage image_;
    bool known_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

class ImageFrameSource : public FrameSource {
public:
    ImageFrameSource(const Options& options, const OCIO::ConstConfigRcPtr& config)
        : frames_(resolveInput({options.inputPath, options.firstFrame, options.lastFrame, false})),
          layer_(options.layer), srcColorSpace_(options.srcColorSpace), config_(config) {}

    size_t total() const override { return frames_.size(); }

    std::unique_ptr<OpenedFrame> next() override {
        if (index_ == frames_.size())
            return nullptr;
        const InputFrame& input = frames_[index_++];
        return open(input.frameNumber, input.path);
    }

    std::unique_ptr<OpenedFrame> reopen(const OpenedFrame& frame) const override {
        return open(frame.frameNumber, frame.path);
    }

private:
    std::unique_ptr<OpenedFrame> open(int32_t frameNumber, const std::string& path) const {
        SourceImage image = openSourceImage(path, layer_);
        std::string sourceSpace = srcColorSpace_;
        if (sourceSpace.empty())
            sourceSpace = computeColorHint(image, path, config_).colorSpace;
        requireSourceSpace(sourceSpace);
        auto frame = std::make_unique<OpenedImageFrame>(std::move(image), path);
        frame->frameNumber = frameNumber;
        frame->path = path;
        frame->sourceSpace = std::move(sourceSpace);
        return frame;
    }

    InputSet frames_;
    std::string layer_;
    std::string srcColorSpace_;
    OCIO::ConstConfigRcPtr config_;
    size_t index_ = 0;
};

class OpenedStdinFrame : public OpenedFrame {
public:
    explicit OpenedStdinFrame(FrameSize size) : size_(size) {}
    FloatFrame readPixels() override { return readStdinFloatFrame(size_); }

private:
    FrameSize size_;
};

class StdinFrameSource : public FrameSource {
public:
    explicit StdinFrameSource(const Options& options)
        : size_(*options.stdinSize), count_(static_cast<size_t>(options.frameCount)),
          srcColorSpace_(options.srcColorSpace) {}

    size_t total() const override { return count_; }

    std::unique_ptr<OpenedFrame> next() override {
        if (index_ == count_)
            return nullptr;
        auto frame = std::make_unique<OpenedStdinFrame>(size_);
        frame->frameNumber = static_cast<int32_t>(index_++);
        frame->sourceSpace = srcColorSpace_;
        requireSourceSpace(frame->sourceSpace);
        return frame;
    }

    std::unique_ptr<OpenedFrame> reopen(const OpenedFrame&) const override {
        throw std::logic_error("standard-input frames cannot be read twice");
    }

private:
    FrameSize size_;
    size_t count_;
    std::string srcColorSpace_;
    size_t index_ = 0;
};

} // namespace

std::unique_ptr<FrameSource> makeFrameSource(const Options& options,
                                             const OCIO::ConstConfigRcPtr& config) {
    if (options.input() == InputKind::standardInput)
        return std::make_unique<StdinFrameSource>(options);
    return std::make_unique<ImageFrameSource>(options, config);
}

} // namespace huecast
