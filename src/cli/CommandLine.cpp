// Turns argv into Options, refusing every command line that cannot be run.
#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/OptionTable.h"
#include "core/Error.h"
#include "core/StandardStreams.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <vector>

namespace huecast {

namespace {

// The largest pixel count whose three 4-byte floats per pixel fit a signed 64-bit byte count.
constexpr uint64_t maxPixelCount = 768614336404564650ULL;

bool looksLikeOption(std::string_view value) {
    return value.size() >= 2 && value.substr(0, 2) == "--";
}

// The value of the option word at position: the next word, which must be there, be non-empty and
// not look like an option.
std::string takeValue(int argc, const char* const* argv, int position) {
    if (position + 1 >= argc || argv[position + 1][0] == '\0' ||
        looksLikeOption(argv[position + 1]))
        throw Error(failures::missingValue).withOption(argv[position]);
    return argv[position + 1];
}

YuvFormat parseYuvFormat(std::string_view value) {
    for (const auto& [format, name] : yuvFormatNames)
        if (value == name)
            return format;
    throw Error(failures::unknownYuvFormat);
}

// Sets what an option word of the table says; a flag's value is empty.
void apply(Options& options, Option option, const std::string& value) {
    switch (option) {
    case Option::json: // its presence is what counts
        break;
    case Option::noDither:
        options.dither = false;
        break;
    case Option::check:
        options.check = true;
        break;
    case Option::detail:
        options.detail = true;
        break;
    case Option::first:
        options.firstFrame = parseInteger(value);
        break;
    case Option::last:
        options.lastFrame = parseInteger(value);
        break;
    case Option::input:
        options.inputPath = value;
        break;
    case Option::stdinFloat:
        options.stdinSize = parseFrameSize(value);
        break;
    case Option::frames:
        options.frameCount = parseInteger(value);
        break;
    case Option::size:
        options.outputSize = parseFrameSize(value);
        break;
    case Option::progressFd:
        options.progressFd = parseInteger(value);
        if (!isWritableDescriptor(options.progressFd))
            throw Error(failures::unwritableProgress);
        break;
    case Option::layer:
        options.layer = value;
        break;
    case Option::src:
        options.srcColorSpace = value;
        break;
    case Option::config:
        options.config = value;
        break;
    case Option::display:
        options.display = value;
        break;
    case Option::view:
        options.view = value;
        break;
    case Option::look:
        options.looks = value;
        break;
    case Option::lookFile:
        options.lookFile = value;
        break;
    case Option::cccid:
        options.cccid = value;
        break;
    case Option::outFloat:
        options.outFloatDir = value;
        break;
    case Option::outYuv:
        if (value != "-")
            throw Error(failures::unknownOption);
        options.outYuv = true;
        break;
    case Option::yuvFormat:
        options.yuvFormat = parseYuvFormat(value);
        break;
    case Option::colorSpace:
        options.colorSpace = value;
        break;
    case Option::inputsFrom:
        options.inputsFrom = value;
        break;
    case Option::errorDetail:
        options.errorDetail = true;
        break;
    }
}

bool given(const std::set<std::string, std::less<>>& seen, Option option) {
    return seen.contains(optionWord(option));
}

// The option a refusal of the whole line is about, for its detail.
Error refusal(const Failure& failure, Option option, const std::string& value = {}) {
    return Error(failure).withOption(std::string(optionWord(option)), value);
}

void checkConvert(const Options& options, const std::set<std::string, std::less<>>& seen) {
    if (options.inputPath.empty() == !options.stdinSize.has_value())
        throw Error(failures::notOneInputMode);
    if (options.input() == InputKind::standardInput) {
        if (options.frameCount <= 0)
            throw refusal(failures::stdinWithoutFrameCount, Option::frames);
        if (options.firstFrame)
            throw refusal(failures::stdinWithoutFrameCount, Option::first);
        if (!options.layer.empty())
            throw refusal(failures::stdinWithoutFrameCount, Option::layer, options.layer);
    } else if (given(seen, Option::frames)) {
        throw refusal(failures::framesWithoutStdin, Option::frames);
    }
    if (options.outYuv == !options.outFloatDir.empty())
        throw Error(failures::notOneOutputMode);
    if (options.output() == OutputKind::yuv && options.progressFd == 1)
        throw refusal(failures::progressOnYuvOutput, Option::progressFd, "1");
    if (options.output() != OutputKind::yuv && given(seen, Option::yuvFormat))
        throw refusal(failures::yuvFormatWithoutYuv, Option::yuvFormat);
    if (options.lookFile.empty() && !options.cccid.empty())
        throw refusal(failures::cccidWithoutLookFile, Option::cccid, options.cccid);
}

const Failure& unknownOptionOf(Command command) {
    switch (command) {
    case Command::probe:
        return failures::unknownProbeOption;
    case Command::config:
        return failures::unknownConfigOption;
    default:
        return failures::unknownOption;
    }
}

// Sets the command, and probe's input or list of inputs; returns the position of the first option.
int readCommandWord(Options& options, std::set<std::string, std::less<>>& seen, int argc,
                    const char* const* argv) {
    const std::string_view word = argv[1];
    if (word == "--version") {
        if (argc > 2)
            throw Error(failures::versionNotAlone).withOption(argv[2]);
        options.command = Command::version;
        return argc;
    }
    if (word == "--standby") {
        if (argc > 2)
            throw Error(failures::standbyNotAlone).withOption(argv[2]);
        options.command = Command::standby;
        return argc;
    }
    const auto row = std::ranges::find(commandTable(), word, &CommandEntry::word);
    if (row == commandTable().end())
        throw Error(failures::selectCommand).withOption(std::string(word));
    options.command = row->command;
    if (options.command != Command::probe)
        return 2;
    if (argc < 3)
        throw Error(failures::specifyInputFile);
    if (!selectsInputList(argv[2])) {
        options.inputPath = argv[2];
        return 3;
    }
    seen.emplace(argv[2]);
    apply(options, Option::inputsFrom, takeValue(argc, argv, 2));
    return 4;
}

Options parseWords(int argc, const char* const* argv) {
    if (argc < 2)
        throw Error(failures::selectCommand);
    Options options;
    // Every word is checked for repeats, including words no command accepts.
    std::set<std::string, std::less<>> seen;
    int position = readCommandWord(options, seen, argc, argv);
    if (options.command == Command::version || options.command == Command::standby)
        return options;

    for (; position < argc; ++position) {
        const std::string_view word = argv[position];
        if (!seen.emplace(word).second)
            throw Error(failures::duplicateOption).withOption(std::string(word));
        const OptionSpec* entry = findOption(word, options.command);
        if (entry && entry->arity == Arity::flag) {
            apply(options, entry->option, {});
            continue;
        }
        // An unknown word is taken to have a value, so a missing one is reported first.
        const std::string value = takeValue(argc, argv, position);
        ++position;
        if (!entry)
            throw Error(unknownOptionOf(options.command)).withOption(std::string(word), value);
        try {
            apply(options, entry->option, value);
        } catch (Error& e) {
            e.withOption(std::string(word), value);
            throw;
        }
    }

    if (options.firstFrame && !options.lastFrame)
        throw refusal(failures::invalidFrameRange, Option::first,
                      std::to_string(*options.firstFrame));
    if (options.lastFrame && (!options.firstFrame || *options.lastFrame < *options.firstFrame))
        throw refusal(failures::invalidFrameRange, Option::last,
                      std::to_string(*options.lastFrame));
    if (options.command == Command::probe || options.command == Command::config) {
        if (!given(seen, Option::json))
            throw refusal(options.command == Command::probe ? failures::probeWithoutJson
                                                            : failures::configWithoutJson,
                          Option::json);
        return options;
    }
    checkConvert(options, seen);
    return options;
}

} // namespace

bool wantsErrorDetail(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == optionWord(Option::errorDetail))
            return true;
    return false;
}

Options parseCommandLine(int argc, const char* const* argv) {
    // --error-detail counts wherever it stands, even after the word at fault: it is taken out
    // before the other words are read.
    std::vector<const char*> words;
    bool errorDetail = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && argv[i] == optionWord(Option::errorDetail)) {
            if (errorDetail)
                throw Error(failures::duplicateOption).withOption(argv[i]);
            errorDetail = true;
            continue;
        }
        words.push_back(argv[i]);
    }
    Options options = parseWords(static_cast<int>(words.size()), words.data());
    options.errorDetail = errorDetail;
    return options;
}

int32_t parseInteger(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end)
        throw Error(failures::notAnInteger);
    return value;
}

FrameSize parseFrameSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        throw Error(failures::notDimensions);
    const FrameSize size{parseInteger(text.substr(0, x)), parseInteger(text.substr(x + 1))};
    if (size.width <= 0 || size.height <= 0)
        throw Error(failures::nonPositiveDimensions);
    if (static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) > maxPixelCount)
        throw Error(failures::dimensionsTooLarge);
    return size;
}

bool isWritableDescriptor(int descriptor) {
    if (descriptor <= 0)
        return false;
    const int flags = fcntl(processDescriptor(descriptor), F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace huecast
