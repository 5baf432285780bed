// Turns the words into a job, refusing every command line that cannot be run.
#include "cli/CommandLine.h"

#include "cli/Help.h"
#include "cli/UnknownCommand.h"
#include "core/Error.h"

#include <algorithm>

namespace huecast {

namespace {

// --version and --standby stand alone, --error-detail apart.
CommandLine alone(LineKind kind, const Failure& notAlone, const CommandWords& words) {
    if (words.words.size() > 1)
        throw Error(notAlone).withOption(words.words[1]);
    return {.kind = kind, .errorDetail = words.errorDetail(), .job = {}, .help = {}};
}

const CommandEntry& findCommand(std::span<const CommandEntry> table, const std::string& word) {
    const auto row = std::ranges::find(table, word, &CommandEntry::word);
    if (row == table.end())
        throw Error(unknownCommand(table)).withOption(word);
    return *row;
}

CommandLine helpLine(std::string text, const CommandWords& words) {
    return {.kind = LineKind::help, .errorDetail = words.errorDetail(), .job = {}, .help = text};
}

// help [COMMAND], in either spelling.
CommandLine help(const CommandWords& words, std::span<const CommandEntry> table) {
    if (words.words.size() > 2)
        throw Error(failures::helpForOneCommand).withOption(words.words[2]);
    if (words.words.size() == 1)
        return helpLine(programHelp(table), words);
    return helpLine(commandHelp(findCommand(table, words.words[1])), words);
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

CommandLine parseCommandLine(const CommandWords& words, std::span<const CommandEntry> table) {
    if (words.errorDetailCount > 1)
        throw Error(failures::duplicateOption).withOption(std::string(errorDetailWord));
    if (words.words.empty())
        throw Error(unknownCommand(table));
    const std::string& word = words.words[0];
    if (word == versionWord)
        return alone(LineKind::version, failures::versionNotAlone, words);
    if (word == standbyWord)
        return alone(LineKind::standby, failures::standbyNotAlone, words);
    if (word == helpWord || word == helpCommandWord)
        return help(words, table);
    const CommandEntry& command = findCommand(table, word);
    // Only as the one word after the command: elsewhere, and in the place of probe's input
    // among other words, it is what the command makes of it.
    if (words.words.size() == 2 && words.words[1] == helpWord)
        return helpLine(commandHelp(command), words);
    return {.kind = LineKind::job,
            .errorDetail = words.errorDetail(),
            .job = command.parse(std::span(words.words).subspan(1)),
            .help = {}};
}

} // namespace huecast
