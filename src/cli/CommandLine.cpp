// Turns the words into a job, refusing every command line that cannot be run.
#include "cli/CommandLine.h"

#include "core/Error.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace huecast {

namespace {

// Separates --error-detail from the other words, then decides what the line asks for: a lone
// --version or --standby, or a command whose table row parses the rest into a job. Splitting comes
// first and throws no bad_arguments, so a caller already knows whether to add detail when parsing
// refuses the line.
constexpr std::string_view errorDetailWord = "--error-detail";

// --version and --standby stand alone, --error-detail apart.
CommandLine alone(LineKind kind, const Failure& notAlone, const CommandWords& words) {
    if (words.words.size() > 1)
        throw Error(notAlone).withOption(words.words[1]);
    return {.kind = kind, .errorDetail = words.errorDetail(), .job = {}};
}

} // namespace

CommandWords commandWords(std::vector<std::string> words) {
    CommandWords result;
    for (std::string& word : words) {
        // Taken out before options are paired with values: "--layer --error-detail x" gives
        // --layer the value x.
        if (word == errorDetailWord)
            ++result.errorDetailCount;
        else
            result.words.push_back(std::move(word));
    }
    return result;
}

CommandWords commandWords(int argc, const char* const* argv) {
    // With argc 0 both ends equal argv and the list is empty; otherwise the program name is
    // skipped.
    return commandWords(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

CommandLine parseCommandLine(const CommandWords& words) {
    if (words.errorDetailCount > 1)
        throw Error(failures::duplicateOption).withOption(std::string(errorDetailWord));
    if (words.words.empty())
        throw Error(failures::selectCommand);
    const std::string& word = words.words[0];
    if (word == "--version")
        return alone(LineKind::version, failures::versionNotAlone, words);
    if (word == "--standby")
        return alone(LineKind::standby, failures::standbyNotAlone, words);
    const auto row = std::ranges::find(commandTable(), word, &CommandEntry::word);
    if (row == commandTable().end())
        throw Error(failures::selectCommand).withOption(word);
    // The command word is dropped; a command given alone gets an empty span.
    return {.kind = LineKind::job,
            .errorDetail = words.errorDetail(),
            .job = row->parse(std::span(words.words).subspan(1))};
}

} // namespace huecast
