/*
 * Reads commands out of a Markdown file line by line and can shrink the frame sizes in them. Both
 * readers track whether they are under the wanted level-2 heading and whether they are inside a
 * fenced block, since the same text means different things in each place. A file that cannot be
 * opened gives an empty result, because the first getline fails.
 */
#include "ReadmeBlocks.h"

#include <fstream>
#include <regex>

namespace huecast::test {

std::vector<std::string> shellBlockCommands(const std::filesystem::path& markdown,
                                            const std::string& heading) {
    std::ifstream text(markdown);
    std::vector<std::string> commands;
    std::string line, command;
    bool section = false, block = false;
    while (std::getline(text, line)) {
        // Inside a block a line starting with "## " is a shell comment, so headings count only
        // outside one.
        if (!block && line.starts_with("## ")) {
            section = line == heading;
            continue;
        }
        if (!section)
            continue;
        if (!block) {
            block = line == "```sh";
            continue;
        }
        if (line == "```")
            break;
        const size_t start = line.find_first_not_of(' ');
        // The block's "set -o pipefail" is how each command is run anyway.
        if (start == std::string::npos || line[start] == '#' || line == "set -o pipefail")
            continue;
        command += line + "\n";
        const size_t end = line.find_last_not_of(' ');
        // Blank lines were skipped above, so end is a valid index. The newline stays in the joined
        // text, where the shell needs it after a backslash.
        if (line[end] != '|' && line[end] != '\\') {
            commands.push_back(command);
            command.clear();
        }
    }
    return commands;
}

std::vector<Transcript> transcripts(const std::filesystem::path& markdown,
                                    const std::string& heading) {
    std::ifstream text(markdown);
    std::vector<Transcript> found;
    std::string line;
    bool section = false;
    enum class Place { prose, blockStart, transcript, otherBlock } place = Place::prose;
    while (std::getline(text, line)) {
        if (place == Place::prose && line.starts_with("## ")) {
            section = line == heading;
            continue;
        }
        if (!section)
            continue;
        if (place == Place::prose) {
            // A fence with a language enters otherBlock, so that its closing fence is not taken
            // for the opening of a plain block.
            if (line.starts_with("```"))
                place = line == "```" ? Place::blockStart : Place::otherBlock;
        } else if (line == "```") {
            // This comes before the blockStart case so that an empty block closes instead of
            // counting its fence as a first line.
            place = Place::prose;
        } else if (place == Place::blockStart) {
            place = line.starts_with("$ ") ? Place::transcript : Place::otherBlock;
            if (place == Place::transcript)
                found.push_back({line.substr(2), {}});
        } else if (place == Place::transcript) {
            found.back().output += line + "\n";
        }
    }
    return found;
}

std::string withFrameSizesDividedBy(const std::string& command, int divisor) {
    static const std::regex size("([0-9]+)x([0-9]+)");
    std::string small;
    auto rest = command.cbegin();
    // rest marks the end of the last size copied, so the text between sizes passes through
    // unchanged, as does a command with no size. By 50, 1920x1080 gives up at once, as 1920 leaves
    // 20.
    for (std::sregex_iterator it(command.begin(), command.end(), size), end; it != end; ++it) {
        const int width = std::stoi((*it)[1]);
        const int height = std::stoi((*it)[2]);
        if (width % divisor != 0 || height % divisor != 0)
            return {};
        small.append(rest, (*it)[0].first);
        small += std::to_string(width / divisor) + "x" + std::to_string(height / divisor);
        rest = (*it)[0].second;
    }
    return small.append(rest, command.cend());
}

} // namespace huecast::test
