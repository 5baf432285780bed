// Texts split into lines or words, and parts joined into one text.
#pragma once

#include <string>
#include <vector>

namespace huecast::test {

// The parts with separator between each two: {"a", "b"} and "\n" give "a\nb".
std::string joined(const std::vector<std::string>& parts, const std::string& separator);

// The lines of a text without their newlines; a last line without one counts.
std::vector<std::string> linesOf(const std::string& text);

// The words of a text, split at white space.
std::vector<std::string> words(const std::string& text);

} // namespace huecast::test
