// Columns are aligned on the longest entry; lines are not wrapped, so that each word's help stays
// one line a script can find.
#include "cli/Help.h"

#include "cli/CommandLine.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace huecast {

namespace {

using Entries = std::vector<std::pair<std::string, std::string_view>>;

// Composes the help texts as strings and leaves the writing to the caller. programHelp walks the
// command table once, collecting usage lines and summaries together, then adds huecast's own
// words; commandHelp lays out one row and its options. Both pass pairs of columns to aligned,
// which finds the longest left entry before padding any: with entries of 4 and 7 characters, 5 and
// 2 spaces follow them.
std::string aligned(const Entries& entries) {
    size_t width = 0;
    for (const auto& [left, right] : entries)
        width = std::max(width, left.size());
    std::string text;
    for (const auto& [left, right] : entries)
        text += "  " + left + std::string(width - left.size() + 2, ' ') + std::string(right) + '\n';
    return text;
}

// Any arity but flag is shown as a single VALUE.
std::string shownWord(const OptionText& option) {
    std::string shown(option.word);
    if (option.arity != Arity::flag)
        shown += " VALUE";
    return shown;
}

} // namespace

std::string programHelp(std::span<const CommandEntry> table) {
    std::string usage;
    Entries commands;
    // Only the first row carries the "Usage: " label; later ones get seven spaces, its exact
    // width, so that every "huecast" starts in the same column.
    for (const CommandEntry& command : table) {
        usage += (usage.empty() ? "Usage: " : "       ") + std::string("huecast ") +
                 std::string(command.word) + ' ' + std::string(command.usage) + '\n';
        commands.emplace_back(command.word, command.summary);
    }
    const Entries own{
        {std::string(versionWord),
         "write huecast's version, its libraries' and its commands as one JSON line"},
        {std::string(standbyWord),
         "ready a spare process, then run the job line it reads from standard input"},
        {std::string(errorDetailWord), "add what is known of a failure to its error line"},
        {std::string(helpWord) + ", " + std::string(helpCommandWord) + " [COMMAND]",
         "print this help, or a command's"},
    };
    return usage +
           "       huecast --version\n       huecast --standby\n"
           "       huecast help [COMMAND]\n\n"
           "Commands:\n" +
           aligned(commands) + "\nWords of huecast itself:\n" + aligned(own) +
           "\nA command's options: huecast help COMMAND. The manual page huecast(1) tells them "
           "all.\n";
}

std::string commandHelp(const CommandEntry& command) {
    Entries options;
    for (const OptionText& option : command.options())
        options.emplace_back(shownWord(option), option.help);
    const std::string word(command.word);
    // The full stop after the summary is added here, while programHelp prints the same summary
    // without one.
    std::string text = "Usage: huecast " + word + ' ' + std::string(command.usage) + "\n\n" + word +
                       ": " + std::string(command.summary) + ".\n";
    // A command without options gets no empty heading.
    if (!options.empty())
        text += "\nOptions:\n" + aligned(options);
    return text;
}

} // namespace huecast
