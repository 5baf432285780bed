// The parsed command line, from which each command's own request is made.
#pragma once

#include "color/ConvertDefaults.h"
#include "core/FrameSize.h"
#include "core/YuvFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace huecast {

// version prints what this huecast is and offers; it loads no configuration. standby readies a
// process for a job that it then reads from standard input.
enum class Command { probe, convert, config, version, standby };
enum class InputKind { files, standardInput };
enum class OutputKind { yuv, openExr };

// Filled by the parser word by word, so it can hold both inputs or both outputs until the parser
// refuses that; an accepted convert line has one input (inputPath or stdinSize) and one output
// (outYuv or outFloatDir).
struct Options {
    Command command = Command::convert;
    bool outYuv = false;
    YuvFormat yuvFormat = YuvFormat::yuv420p;
    bool dither = true;
    int32_t frameCount = 0;
    int32_t progressFd = -1;
    std::optional<int32_t> firstFrame;
    std::optional<int32_t> lastFrame;
    std::optional<FrameSize> stdinSize;
    std::optional<FrameSize> outputSize;
    std::string inputPath;
    // The list of inputs a probe answers one by one, "-" for standard input; empty for one input.
    std::string inputsFrom;
    std::string layer;
    std::string srcColorSpace;
    std::string lookFile;
    std::string cccid;
    // Looks of the configuration, comma-separated as the library takes them; empty for none.
    std::string looks;
    // config: the source colour space whose views the viewing rules offer; empty for none.
    std::string colorSpace;
    // config: build every processor and report what fails.
    bool check = false;
    // The error line carries the failure's detail.
    bool errorDetail = false;
    // probe: add what convert will make of the input to the line.
    bool detail = false;
    std::string outFloatDir;
    std::string config = builtinDefaultConfig;
    // Empty when not given: the loaded configuration supplies them.
    std::string display;
    std::string view;

    // The choices later parts act on, each read from the fields in one place.
    InputKind input() const { return stdinSize ? InputKind::standardInput : InputKind::files; }
    OutputKind output() const { return outYuv ? OutputKind::yuv : OutputKind::openExr; }

    bool operator==(const Options&) const = default;
};

} // namespace huecast
