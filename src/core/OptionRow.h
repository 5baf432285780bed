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
    // Its line in the option table of the README and the manual.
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

template <class Request> struct CommandOptions {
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
