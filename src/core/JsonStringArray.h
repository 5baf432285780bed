// Reads a JSON array of strings, the one JSON value huecast takes in: a job's arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace huecast {

// The strings of text, which must be one JSON array of strings with nothing but white space
// around it and between its tokens; none for anything else. Escapes come out as UTF-8, a
// surrogate pair as its one code point. A string holding a NUL, or a lone surrogate, makes the
// whole array refused: neither can be a word of a command line.
std::optional<std::vector<std::string>> parseJsonStringArray(std::string_view text);

} // namespace huecast
