// Argument vectors, split from the input at NUL bytes, through the command-line parser. Every
// refusal must be a bad_arguments Error, and every accepted command line a runnable one.
#include "cli/CommandLine.h"
#include "core/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace huecast;

// More words only repeat what the duplicate check already refuses.
constexpr size_t maxWords = 64;

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

bool positive(const FrameSize& size) { return size.width > 0 && size.height > 0; }

void checkAccepted(const Options& options) {
    require(options.firstFrame.has_value() == options.lastFrame.has_value());
    require(!options.firstFrame || *options.firstFrame <= *options.lastFrame);
    require(options.progressFd == -1 || options.progressFd > 0);
    // Only the options of the command itself are set.
    require(options.command == Command::config || (options.colorSpace.empty() && !options.check));
    require(options.command == Command::probe || !options.detail);
    require(options.command == Command::convert ||
            (options.looks.empty() && options.yuvFormat == YuvFormat::yuv420p));
    // --version and --standby stand alone but for --error-detail.
    if (options.command == Command::version || options.command == Command::standby) {
        Options alone;
        alone.command = options.command;
        alone.errorDetail = options.errorDetail;
        require(options == alone);
        return;
    }
    if (options.command == Command::probe) {
        // One input, or a list of inputs and none of its own.
        require(options.inputsFrom.empty() || options.inputPath.empty());
        return;
    }
    require(options.inputsFrom.empty());
    if (options.command == Command::config) {
        require(options.inputPath.empty() && !options.firstFrame && !options.stdinSize);
        return;
    }
    require(options.inputPath.empty() == options.stdinSize.has_value());
    require(!options.stdinSize || (positive(*options.stdinSize) && options.frameCount > 0));
    require(options.stdinSize || options.frameCount == 0);
    require(options.outYuv != !options.outFloatDir.empty());
    require(options.outYuv || options.yuvFormat == YuvFormat::yuv420p);
    require(!options.outputSize || positive(*options.outputSize));
    require(!(options.outYuv && options.progressFd == 1));
    require(options.cccid.empty() || !options.lookFile.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"huecast"};
    const char* text = reinterpret_cast<const char*>(data);
    for (size_t start = 0; start < size && words.size() < maxWords;) {
        const void* nul = std::memchr(text + start, '\0', size - start);
        const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
        words.emplace_back(text + start, end - start);
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);

    try {
        checkAccepted(parseCommandLine(static_cast<int>(words.size()), argv.data()));
    } catch (const Error& e) {
        require(e.status == 2 && std::strcmp(e.code, "bad_arguments") == 0);
    }
    return 0;
}
