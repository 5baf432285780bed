// A command's command line as rows, one per word: each command's folder holds its own, and one
// parser reads any command's words against them.
#pragma once

#include "core/Failures.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace huecast {

// A flag stands alone; any other word takes the next word as its value. A repeated word takes a
// value each time it is given, and may be given more than once.
enum class Arity { flag, value, repeated };

template <class Request> struct OptionRow {
    std::string_view word;
    Arity arity;
    // Sets what the word means in the command's request; a flag's value is empty. Throws
    // bad_arguments for a value it cannot take.
    void (*set)(Request& request, const std::string& value);
    // Its line in this command's help and in the command's option list of the manual: plain text
    // for this command's use of the word, without backslashes.
    std::string_view help;
};

// What help and the documents show of a row, whatever its command's request.
struct OptionText {
    std::string_view word;
    Arity arity;
    std::string_view help;
};

// A command's own rows followed by rows it shares with other commands.
template <class Request, size_t own, size_t shared>
constexpr std::array<OptionRow<Request>, own + shared>
joinRows(const std::array<OptionRow<Request>, own>& first,
         const std::array<OptionRow<Request>, shared>& second) {
    std::array<OptionRow<Request>, own + shared> rows{};
    std::copy(first.begin(), first.end(), rows.begin());
    std::copy(second.begin(), second.end(), rows.begin() + own);
    return rows;
}

// Every word that stood at an option position, values left out.
using SeenWords = std::set<std::string, std::less<>>;

// A command as its own folder describes it: its word, what people are told of it, its rows and
// the rules between them. The command table (cli/Commands.cpp) joins it to the command's run
// function; help, --version, the unknown-command answer and the tests all read it from there.
template <class Request> struct CommandOptions {
    // The command word, and one line saying what the command does.
    std::string_view word = {};
    std::string_view summary = {};
    // What follows the command word in its usage, e.g. "INPUT --json [OPTIONS]".
    std::string_view usage = {};
    // Lines the command accepts, each the words after the command word separated by single spaces:
    // where the command-line fuzz target starts, and each checked to parse by the tests.
    std::span<const std::string_view> examples = {};
    // A line, in the same form, that runs to status 0 with an answer on standard output in a
    // directory holding a.exr, a small RGB OpenEXR image: the command's black-box smoke run.
    std::string_view smoke = {};
    // The words accepted anywhere after the command word (after the leading word, if any).
    std::span<const OptionRow<Request>> rows = {};
    // The refusal of a word no row has, once its value is taken.
    const Failure* unknownWord = nullptr;
    // A command with a leading word (probe's input) sets it here; rows of leadingRows are
    // accepted only in its place, and missingLeading refuses a line without one.
    void (*setLeading)(Request& request, const std::string& word) = nullptr;
    std::span<const OptionRow<Request>> leadingRows = {};
    const Failure* missingLeading = nullptr;
    // How many words in a row setLeading may take (compare's two inputs): the words after the
    // first that do not start with "--", up to this many in all.
    size_t leadingWords = 1;
    // The rules between words, checked once every word is read.
    void (*check)(const Request& request, const SeenWords& seen) = nullptr;
};

} // namespace huecast
