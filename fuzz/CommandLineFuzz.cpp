// Argument vectors, split from the input at NUL bytes, through the command-line parser. Every
// refusal must be a bad_arguments Error (or bake's unknown source), and every accepted command
// line a runnable one of its command, whose rules the oracle of its command word states again.
#include "bake/BakeRequest.h"
#include "cli/CommandLine.h"
#include "compare/CompareRequest.h"
#include "config/ConfigRequest.h"
#include "convert/ConvertRequest.h"
#include "core/Error.h"
#include "inspect/InspectRequest.h"
#include "probe/ProbeRequest.h"

#include <algorithm>
#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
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

template <class Request> bool configNamed(const Job& job) {
    return job.config == std::any_cast<const Request&>(job.request).config;
}

// What each command's accepted request must hold, and whether a refusal of its line may be other
// than bad_arguments, by command word. Every command of the table has one (checked at the first
// input), so a command added to the table without it fails here at once.
struct Oracle {
    std::string_view word;
    void (*checkAccepted)(const Job& job);
    bool refusesWithoutSource = false;
};

constexpr std::array oracles{
    Oracle{"probe",
           [](const Job& job) {
               const auto& probe = std::any_cast<const ProbeRequest&>(job.request);
               checkRange(probe.firstFrame, probe.lastFrame);
               // One input, or a list of inputs and none of its own.
               require(probe.inputsFrom.empty() || probe.input.empty());
               require(configNamed<ProbeRequest>(job));
           }},
    Oracle{"convert",
           [](const Job& job) {
               checkConvert(std::any_cast<const ConvertRequest&>(job.request));
               require(configNamed<ConvertRequest>(job));
           }},
    Oracle{"config", [](const Job& job) { require(configNamed<ConfigRequest>(job)); }},
    // bake has no file to hint at its source: a line without --src names no colour, as
    // convert's standard-input frames do at their turn.
    Oracle{"bake",
           [](const Job& job) {
               checkBake(std::any_cast<const BakeRequest&>(job.request));
               require(configNamed<BakeRequest>(job));
           },
           true},
    Oracle{"inspect",
           [](const Job& job) {
               const auto& inspect = std::any_cast<const InspectRequest&>(job.request);
               // One input, or a list of inputs and none of its own.
               require(inspect.inputsFrom.empty() || inspect.input.empty());
               checkRange(inspect.frames.firstFrame, inspect.frames.lastFrame);
               require(inspect.progressFd == -1 || inspect.progressFd >= 0);
               for (const PixelPoint& point : inspect.points)
                   require(point.x >= 0 && point.y >= 0);
               require(configNamed<InspectRequest>(job));
           }},
    Oracle{"compare",
           [](const Job& job) {
               const auto& compare = std::any_cast<const CompareRequest&>(job.request);
               require(compare.inputs.size() == 2);
               checkRange(compare.frames.firstFrame, compare.frames.lastFrame);
               require(compare.threshold >= 0 && compare.failAbove.value_or(0) >= 0);
               require(configNamed<CompareRequest>(job));
           }},
};

const Oracle* oracleOf(std::string_view word) {
    const auto found = std::ranges::find(oracles, word, &Oracle::word);
    return found == oracles.end() ? nullptr : &*found;
}

bool everyCommandHasAnOracle() {
    return std::ranges::all_of(commandTable(), [](const CommandEntry& command) {
        return oracleOf(command.word) != nullptr;
    });
}

// words: the line without --error-detail.
void checkAccepted(const CommandLine& line, const std::vector<std::string>& words) {
    // --version, --standby and help stand alone but for --error-detail (help with a command
    // word), and carry no job.
    if (line.kind != LineKind::job) {
        require(line.job.run == nullptr && !line.job.request.has_value());
        require(line.kind == LineKind::help ? !line.help.empty() && words.size() <= 2
                                            : words.size() == 1);
        return;
    }
    require(line.job.run != nullptr);
    // The job is its command word's: a request of another type throws, and so traps.
    try {
        oracleOf(words[0])->checkAccepted(line.job);
    } catch (const std::bad_any_cast&) {
        require(false);
    }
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
    static const bool everyCommandChecked = everyCommandHasAnOracle();
    require(everyCommandChecked);
    const CommandWords line = commandWords(std::vector(words.begin() + 1, words.end()));
    try {
        checkAccepted(parseCommandLine(line), line.words);
    } catch (const Error& e) {
        const Oracle* oracle = line.words.empty() ? nullptr : oracleOf(line.words[0]);
        const bool withoutSource = oracle && oracle->refusesWithoutSource && e.status == 5 &&
                                   std::strcmp(e.code, "unknown_source") == 0;
        require(withoutSource || (e.status == 2 && std::strcmp(e.code, "bad_arguments") == 0));
    }
    return 0;
}
