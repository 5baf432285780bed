// The command line: huecast's own words (--version, --standby, --error-detail, help) and the
// command table's job for the rest.
#pragma once

#include "cli/Commands.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace huecast {

inline constexpr std::string_view versionWord = "--version";
inline constexpr std::string_view standbyWord = "--standby";
inline constexpr std::string_view errorDetailWord = "--error-detail";
// Help stands first, in either spelling, or as the one word after a command word.
inline constexpr std::string_view helpWord = "--help";
inline constexpr std::string_view helpCommandWord = "help";

// A command line's words after the program name, with --error-detail taken out: it counts
// wherever it stands, even after the word at fault, and on a line the parser refuses.
struct CommandWords {
    std::vector<std::string> words;
    int errorDetailCount = 0;

    bool errorDetail() const { return errorDetailCount > 0; }
};

CommandWords commandWords(std::vector<std::string> words);
CommandWords commandWords(int argc, const char* const* argv);

// version prints what this huecast is and offers; it loads no configuration. standby readies a
// process for a job that it then reads from standard input. help prints its text.
enum class LineKind { job, version, standby, help };

struct CommandLine {
    LineKind kind = LineKind::job;
    bool errorDetail = false;
    Job job;          // for LineKind::job
    std::string help; // for LineKind::help
};

// Throws bad_arguments for every line that cannot be run. The table is the command table but for
// the tests that add a command of their own.
CommandLine parseCommandLine(const CommandWords& words,
                             std::span<const CommandEntry> table = commandTable());

} // namespace huecast
