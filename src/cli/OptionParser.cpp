// A value may not be empty or look like an option word: "-" and negative numbers are values.
#include "cli/OptionParser.h"

namespace huecast {

const std::string& optionValue(std::span<const std::string> words, size_t position) {
    if (position + 1 >= words.size() || words[position + 1].empty() ||
        words[position + 1].starts_with("--"))
        throw Error(failures::missingValue).withOption(words[position]);
    return words[position + 1];
}

} // namespace huecast
