// A file name and candidate frame names, split from the input at NUL bytes, through the pure
// part of input resolution: placeholder parsing, name matching and canonical frame text.
#include "core/Error.h"
#include "input/InputSet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace huecast;

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

std::string placeholderText(int width) {
    return width == 0 ? "%d" : "%0" + std::to_string(width) + "d";
}

int32_t numberFrom(const std::string& word) {
    uint32_t bits = 0;
    std::memcpy(&bits, word.data(), std::min(word.size(), sizeof bits));
    return static_cast<int32_t>(bits);
}

void checkCanonicalText(int32_t value, int width) {
    char expected[128];
    std::snprintf(expected, sizeof expected, "%0*d", width, value);
    require(canonicalFrameText(value, width) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words;
    const char* text = reinterpret_cast<const char*>(data);
    for (size_t start = 0; start <= size;) {
        const void* nul = std::memchr(text + start, '\0', size - start);
        const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
        words.emplace_back(text + start, end - start);
        start = end + 1;
    }

    std::optional<SequencePattern> pattern;
    try {
        pattern = parseSequencePattern(words.front());
    } catch (const Error& e) {
        require(std::strcmp(e.what(), "Use one frame number per pattern.") == 0);
        return 0;
    }
    if (!pattern)
        return 0;
    const auto& [prefix, suffix, width] = *pattern;
    require(width >= 0 && width <= 99);
    require(words.front() == prefix + placeholderText(width) + suffix);

    for (size_t i = 1; i < words.size(); ++i) {
        // A name that matches is the pattern with the canonical text of its number.
        if (const std::optional<int32_t> value = matchFrameName(*pattern, words[i]))
            require(words[i] == prefix + canonicalFrameText(*value, width) + suffix);
        // And the canonical name of any number matches as that number.
        const int32_t number = numberFrom(words[i]);
        checkCanonicalText(number, width);
        const std::string name = prefix + canonicalFrameText(number, width) + suffix;
        require(matchFrameName(*pattern, name) == number);
    }
    return 0;
}
