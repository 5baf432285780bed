// Commands as the README gives them, to be run as written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace huecast::test {

// The commands of the first sh block under the level-2 heading (as "## Title") in the Markdown
// file, each joined from its lines (a line ending in "|" or "\" goes on), comments left out.
std::vector<std::string> shellBlockCommands(const std::filesystem::path& markdown,
                                            const std::string& heading);

// A command as a Markdown file shows it run: "$ COMMAND" as the first line of a plain ``` block,
// and the lines after it, each with its newline, as what it prints on standard output.
struct Transcript {
    std::string command;
    std::string output;
};

// The transcripts under the level-2 heading, in order.
std::vector<Transcript> transcripts(const std::filesystem::path& markdown,
                                    const std::string& heading);

// The command with every frame size WxH divided by divisor (1920x1080 by 30 is 64x36); empty
// when a size does not divide.
std::string withFrameSizesDividedBy(const std::string& command, int divisor);

} // namespace huecast::test
