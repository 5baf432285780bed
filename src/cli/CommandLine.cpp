// Turns argv into Options, refusing every command line that cannot be run.
#include "cli/CommandLine.h"

#include "core/Error.h"
#include "core/StandardStreams.h"

#include <charconv>
#include <fcntl.h>
#include <set>
#include <string_view>

namespace huecast {

namespace {

// The largest pixel count whose three 4-byte floats per pixel fit a signed 64-bit byte count.
constexpr uint64_t maxPixelCount = 768614336404564650ULL;

bool looksLikeOption(std::string_view value) {
    return value.size() >= 2 && value.substr(0, 2) == "--";
}

void setConvertOption(Options& options, std::string_view word, const std::string& value) {
    if (word == "--input") {
        options.inputPath = value;
    } else if (word == "--stdin-float") {
        options.stdinSize = parseFrameSize(value);
    } else if (word == "--frames") {
        options.frameCount = parseInteger(value);
    } else if (word == "--size") {
        options.outputSize = parseFrameSize(value);
    } else if (word == "--progress-fd") {
        options.progressFd = parseInteger(value);
        if (!isWritableDescriptor(options.progressFd))
            throw Error::badArguments("Specify a writable progress descriptor.");
    } else if (word == "--layer") {
        options.layer = value;
    } else if (word == "--src") {
        options.srcColorSpace = value;
    } else if (word == "--config") {
        options.config = value;
    } else if (word == "--display") {
        options.display = value;
    } else if (word == "--view") {
        options.view = value;
    } else if (word == "--look-file") {
        options.lookFile = value;
    } else if (word == "--cccid") {
        options.cccid = value;
    } else if (word == "--out-float") {
        options.outFloatDir = value;
    } else if (word == "--out-yuv" && value == "-") {
        options.outYuv = true;
    } else {
        throw Error::badArguments("Unknown option or output mode.");
    }
}

void checkConvert(const Options& options, const std::set<std::string, std::less<>>& seen) {
    if (options.inputPath.empty() == !options.stdinSize.has_value())
        throw Error::badArguments("Select one input mode.");
    if (options.stdinSize) {
        if (options.frameCount <= 0 || options.firstFrame || !options.layer.empty())
            throw Error::badArguments("Specify a positive frame count for stdin.");
    } else if (seen.contains("--frames")) {
        throw Error::badArguments("Use --frames only with stdin.");
    }
    if (options.outYuv == !options.outFloatDir.empty())
        throw Error::badArguments("Select one output mode.");
    if (options.outYuv && options.progressFd == 1)
        throw Error::badArguments("Use separate descriptors for progress and YUV.");
    if (options.lookFile.empty() && !options.cccid.empty())
        throw Error::badArguments("Specify a look file for the CDL id.");
}

} // namespace

Options parseCommandLine(int argc, const char* const* argv) {
    if (argc < 2)
        throw Error::badArguments("Select probe or convert.");
    Options options;
    const std::string_view command = argv[1];
    int position = 2;
    if (command == "probe") {
        options.isProbe = true;
        if (argc < 3)
            throw Error::badArguments("Specify an input file.");
        options.inputPath = argv[2];
        position = 3;
    } else if (command != "convert") {
        throw Error::badArguments("Select probe or convert.");
    }

    std::set<std::string, std::less<>> seen;
    for (; position < argc; ++position) {
        const std::string_view word = argv[position];
        if (!seen.emplace(word).second)
            throw Error::badArguments("Remove the duplicate option.");
        if (options.isProbe && word == "--json")
            continue;
        if (!options.isProbe && word == "--no-dither") {
            options.dither = false;
            continue;
        }
        if (position + 1 >= argc || argv[position + 1][0] == '\0' ||
            looksLikeOption(argv[position + 1]))
            throw Error::badArguments("Specify a value for each option.");
        const std::string value = argv[++position];
        if (word == "--first")
            options.firstFrame = parseInteger(value);
        else if (word == "--last")
            options.lastFrame = parseInteger(value);
        else if (options.isProbe)
            throw Error::badArguments("Unknown probe option.");
        else
            setConvertOption(options, word, value);
    }

    if (options.firstFrame.has_value() != options.lastFrame.has_value() ||
        (options.firstFrame && *options.lastFrame < *options.firstFrame))
        throw Error::badArguments("Specify a valid first and last frame.");
    if (options.isProbe) {
        if (!seen.contains("--json"))
            throw Error::badArguments("Specify --json for probe.");
        return options;
    }
    checkConvert(options, seen);
    return options;
}

int32_t parseInteger(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end)
        throw Error::badArguments("Use an integer for the numeric option.");
    return value;
}

FrameSize parseFrameSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        throw Error::badArguments("Use WIDTHxHEIGHT for the dimensions.");
    const FrameSize size{parseInteger(text.substr(0, x)), parseInteger(text.substr(x + 1))};
    if (size.width <= 0 || size.height <= 0)
        throw Error::badArguments("Use positive dimensions.");
    if (static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) > maxPixelCount)
        throw Error::badArguments("The dimensions exceed the frame buffer capacity.");
    return size;
}

bool isWritableDescriptor(int descriptor) {
    if (descriptor <= 0)
        return false;
    const int flags = fcntl(processDescriptor(descriptor), F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace huecast
