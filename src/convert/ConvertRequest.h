// What a convert run is asked to do: where its frames come from, how they are shown, where they go.
#pragma once

#include "color/ColorProcessor.h"
#include "color/ConvertDefaults.h"
#include "convert/RgbFormat.h"
#include "core/FrameSize.h"
#include "core/JobContext.h"
#include "core/YuvFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace huecast {

struct ConvertInput {
    // An image file or sequence pattern; empty when the frames come from standard input.
    std::string path;
    std::optional<int32_t> firstFrame;
    std::optional<int32_t> lastFrame;
    std::string layer; // empty: the default choice
    // Raw frames on standard input: their size, present for that input only, and their count.
    std::optional<FrameSize> stdinSize;
    int32_t stdinFrames = 0;
    std::string srcColorSpace; // empty: each file's hint

    bool operator==(const ConvertInput&) const = default;
};

// What goes to standard output when no directory is named: the YUV stream or raw RGB frames.
enum class OutputStream { yuv, rgb };

struct ConvertOutput {
    // OpenEXR files go into this directory; empty: the stream goes to standard output.
    std::string floatDirectory;
    OutputStream stream = OutputStream::yuv;
    RgbFormat rgbFormat = RgbFormat::rgbaf16le;
    YuvFormat yuvFormat = YuvFormat::yuv420p;
    bool dither = true;
    // OpenEXR frames name the display's chromaticities and the transform in their headers.
    bool tagExr = false;
    // 10-bit streams: where chroma sits, and each frame's light levels on its progress line.
    ChromaSiting chromaSiting = ChromaSiting::center;
    bool lightLevels = false;

    bool operator==(const ConvertOutput&) const = default;
};

// How the display/view is applied: exactly, or, for a quicker look, as the LUT that bake writes
// as a CLF file for it.
enum class Precision { exact, preview };

struct ConvertRequest {
    ConvertInput input;
    std::optional<FrameSize> outputSize; // none: each frame keeps its own
    DisplayChoice display;               // an empty display or view: the configuration's default
    Precision precision = Precision::exact;
    std::optional<int32_t> lutSize; // the preview's lattice; none: the default size
    ConvertOutput output;
    int32_t progressFd = -1; // none: no progress lines
    std::string config = builtinDefaultConfig;
    // The CPUs and memory the run is sized by.
    JobContext job;

    bool operator==(const ConvertRequest&) const = default;
};

} // namespace huecast
