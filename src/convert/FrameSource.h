// Where convert's frames come from: image files in order, or raw frames on standard input.
#pragma once

#include "convert/ConvertRequest.h"
#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

// A frame whose source is open and whose colour space is settled; its pixels are read last, so
// that failures come in the order of the steps: open, source space, processor, pixels.
class OpenedFrame {
public:
    virtual ~OpenedFrame() = default;
    virtual FloatFrame readPixels() = 0;
    // The layer's own alpha (readAlphaPlane), after readPixels; empty where there is none.
    virtual OIIO::ImageBuf readAlpha() { return {}; }
    // The size of the frame readPixels gives, and the most memory it holds at once to read it.
    virtual FrameSize size() const = 0;
    virtual uint64_t readBytes() const = 0;
    // False when the file was removed, replaced or rewritten since it was opened.
    virtual bool stillCurrent() const { return true; }

    int32_t frameNumber = 0;
    std::string path; // empty for standard input
    std::string sourceSpace;
    bool numbered = false; // a frame of a sequence or of standard input, not a single file

    // Call inside a catch handler: rethrows the failure naming this frame.
    [[noreturn]] void rethrowHere() const;
};

// Call inside a catch handler: rethrows the failure being handled as an Error naming the file and,
// when given, the frame number, unless it names them already.
[[noreturn]] void rethrowAtFrame(const std::string& path, std::optional<int32_t> frameNumber);

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Number of frames of the run.
    virtual size_t total() const = 0;
    // The first and last frame number of the run (0-based indexes unless the files number them).
    virtual std::pair<int64_t, int64_t> frameNumbers() const {
        return {0, static_cast<int64_t>(total()) - 1};
    }
    // Opens the next frame in order; null after the last one.
    virtual std::unique_ptr<OpenedFrame> next() = 0;
    // Opens a frame's file anew. May run while next() runs on another thread.
    virtual std::unique_ptr<OpenedFrame> reopen(const OpenedFrame& frame) const = 0;
    // Whether the next frame may be read while the previous one is still being written.
    virtual bool mayReadAhead() const = 0;
};

std::unique_ptr<FrameSource> makeFrameSource(const ConvertInput& input,
                                             const OCIO::ConstConfigRcPtr& config);

// A frame's size and the most memory reading it holds at once.
struct FrameExtent {
    FrameSize size;
    uint64_t readBytes = 0;
};

// The extent of every frame when the input names it before any frame is opened: raw frames on
// standard input.
std::optional<FrameExtent> extentKnownInAdvance(const ConvertInput& input);

} // namespace huecast
