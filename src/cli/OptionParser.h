// One parser for every command's words, against the rows of the command's own folder.
#pragma once

#include "core/Error.h"
#include "core/OptionRow.h"

#include <algorithm>
#include <span>
#include <string>

namespace huecast {

// The value of the word at position: the next word, which must be there, be non-empty and not
// look like an option.
const std::string& optionValue(std::span<const std::string> words, size_t position);

template <class Request>
const OptionRow<Request>* findRow(std::span<const OptionRow<Request>> rows,
                                  const std::string& word) {
    const auto row = std::ranges::find(rows, word, &OptionRow<Request>::word);
    return row == rows.end() ? nullptr : &*row;
}

// The request the words after the command word make, with the command's defaults for what they
// leave out. Refuses the first fault with bad_arguments, naming the word at fault: a repeated word
// before its missing value, a missing value before an unknown word, a value where it stands.
template <class Request>
Request parseOptions(std::span<const std::string> words, const CommandOptions<Request>& options) {
    Request request;
    // Every word is checked for repeats, including words no row has.
    SeenWords seen;
    size_t position = 0;
    if (options.setLeading) {
        if (words.empty())
            throw Error(*options.missingLeading);
        if (const OptionRow<Request>* row = findRow(options.leadingRows, words[0])) {
            seen.emplace(words[0]);
            const bool flag = row->arity == Arity::flag;
            row->set(request, flag ? std::string() : optionValue(words, 0));
            position = flag ? 1 : 2;
        } else {
            options.setLeading(request, words[0]);
            position = 1;
            while (position < std::min(options.leadingWords, words.size()) &&
                   !words[position].starts_with("--"))
                options.setLeading(request, words[position++]);
        }
    }
    for (; position < words.size(); ++position) {
        const std::string& word = words[position];
        const OptionRow<Request>* row = findRow(options.rows, word);
        if (!seen.emplace(word).second && !(row && row->arity == Arity::repeated))
            throw Error(failures::duplicateOption).withOption(word);
        if (row && row->arity == Arity::flag) {
            row->set(request, {});
            continue;
        }
        // An unknown word is taken to have a value, so a missing one is reported first.
        const std::string& value = optionValue(words, position);
        ++position;
        if (!row)
            throw Error(*options.unknownWord).withOption(word, value);
        try {
            row->set(request, value);
        } catch (Error& e) {
            e.withOption(word, value);
            throw;
        }
    }
    if (options.check)
        options.check(request, seen);
    return request;
}

} // namespace huecast
