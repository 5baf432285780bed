// Argument vectors, split from the input at NUL bytes, through the command-line parser. Every
// refusal must be a bad_arguments Error (or bake's unknown source), and every accepted command
// line a runnable one.
#include "bake/BakeRequest.h"
#include "cli/CommandLine.h"
#include "compare/CompareRequest.h"
#include "config/ConfigRequest.h"
#include "convert/ConvertRequest.h"
#include "core/Error.h"
#include "inspect/InspectRequest.h"
#include "probe/ProbeRequest.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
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

void checkLutSize(const std::optional<int32_t>& size) {
    require(!size || (*size >= minLutSize && *size <= maxLutSize));
}

void checkRange(const std::optional<int32_t>& first, const std::optional<int32_t>& last) {
    require(first.has_value() == last.has_value());
    require(!first || *first <= *last);
}

void checkConvert(const ConvertRequest& r) {
    checkRange(r.input.firstFrame, r.input.lastFrame);
    require(r.progressFd == -1 || r.progressFd > 0);
    require(r.input.path.empty() == r.input.stdinSize.has_value());
    require(!r.input.stdinSize || (positive(*r.input.stdinSize) && r.input.stdinFrames > 0));
    require(r.input.stdinSize || r.input.stdinFrames == 0);
    require(r.output.floatDirectory.empty() || r.output.yuvFormat == YuvFormat::yuv420p);
    require(!r.outputSize || positive(*r.outputSize));
    require(!(r.output.floatDirectory.empty() && r.progressFd == 1));
    require(r.display.cccid.empty() || !r.display.lookFile.empty());
    checkLutSize(r.lutSize);
    require(!r.lutSize || r.precision == Precision::preview);
}

// One form: a shader, or a LUT format with its file.
void checkBake(const BakeRequest& r) {
    require((r.shader != nullptr) != r.lutFormat.has_value());
    require(!r.lutFormat || !r.lutFile.empty());
    require(!r.functionName.empty() && !r.srcColorSpace.empty());
    require(r.display.cccid.empty() || !r.display.lookFile.empty());
    checkLutSize(r.lutSize);
}

// words: the line without --error-detail.
void checkAccepted(const CommandLine& line, size_t words) {
    // --version and --standby stand alone but for --error-detail, and carry no job.
    if (line.kind != LineKind::job) {
        require(words == 1 && line.job.run == nullptr && !line.job.request.has_value());
        return;
    }
    require(line.job.run != nullptr);
    const std::any& request = line.job.request;
    if (const auto* probe = std::any_cast<ProbeRequest>(&request)) {
        checkRange(probe->firstFrame, probe->lastFrame);
        // One input, or a list of inputs and none of its own.
        require(probe->inputsFrom.empty() || probe->input.empty());
        require(line.job.config == probe->config);
        return;
    }
    if (const auto* config = std::any_cast<ConfigRequest>(&request)) {
        require(line.job.config == config->config);
        return;
    }
    if (const auto* bake = std::any_cast<BakeRequest>(&request)) {
        require(line.job.config == bake->config);
        checkBake(*bake);
        return;
    }
    if (const auto* inspect = std::any_cast<InspectRequest>(&request)) {
        // One input, or a list of inputs and none of its own.
        require(line.job.config == inspect->config &&
                inspect->input.empty() != inspect->inputsFrom.empty());
        checkRange(inspect->frames.firstFrame, inspect->frames.lastFrame);
        for (const PixelPoint& point : inspect->points)
            require(point.x >= 0 && point.y >= 0);
        return;
    }
    if (const auto* compare = std::any_cast<CompareRequest>(&request)) {
        require(line.job.config == compare->config && compare->inputs.size() == 2);
        checkRange(compare->frames.firstFrame, compare->frames.lastFrame);
        require(compare->threshold >= 0 && compare->failAbove.value_or(0) >= 0);
        return;
    }
    const auto* convert = std::any_cast<ConvertRequest>(&request);
    require(convert != nullptr);
    require(line.job.config == convert->config);
    checkConvert(*convert);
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
    const CommandWords line = commandWords(std::vector(words.begin() + 1, words.end()));
    try {
        checkAccepted(parseCommandLine(line), line.words.size());
    } catch (const Error& e) {
        // bake has no file to hint at its source: a line without --src names no colour, as
        // convert's standard-input frames do at their turn.
        const bool bakeWithoutSource = !line.words.empty() && line.words[0] == "bake" &&
                                       e.status == 5 && std::strcmp(e.code, "unknown_source") == 0;
        require(bakeWithoutSource || (e.status == 2 && std::strcmp(e.code, "bad_arguments") == 0));
    }
    return 0;
}
