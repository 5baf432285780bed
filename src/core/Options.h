// The parsed command line, read by every part of a run, and the frame size it carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace huecast {

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

struct Options {
    bool isProbe = false;
    bool outYuv = false;
    bool dither = true;
    int32_t frameCount = 0;
    int32_t progressFd = -1;
    std::optional<int32_t> firstFrame;
    std::optional<int32_t> lastFrame;
    std::optional<FrameSize> stdinSize;
    std::optional<FrameSize> outputSize;
    std::string inputPath;
    std::string layer;
    std::string srcColorSpace;
    std::string lookFile;
    std::string cccid;
    std::string outFloatDir;
    std::string config = "ocio://studio-config-latest";
    std::string display = "Rec.1886 Rec.709 - Display";
    std::string view = "ACES 2.0 - SDR 100 nits (Rec.709)";
};

} // namespace huecast
