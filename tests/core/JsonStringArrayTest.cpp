/*
 * Pins parseJsonStringArray from both sides: a table of accepted texts with the exact UTF-8 words
 * they decode to, and a list of texts that must yield no value. An empty array is a success with
 * zero words, so it stays distinct from a refusal.
 */
#include "core/JsonStringArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace huecast {
namespace {

using Words = std::vector<std::string>;

TEST(JsonStringArray, ReadsStringsWithEveryEscape) {
    const struct {
        std::string text;
        Words words;
    } cases[] = {
        {"[]", {}},
        {" \t[ ]\r ", {}},
        {R"(["probe","a.exr" , "--json"])", {"probe", "a.exr", "--json"}},
        {R"([""])", {""}},
        {R"(["q\"b\\s\/"])", {"q\"b\\s/"}},
        {R"(["\b\f\n\r\t"])", {"\b\f\n\r\t"}},
        {R"(["\u0041\u00e9\u20AC"])", {"A\xC3\xA9\xE2\x82\xAC"}},
        {R"(["\ud83d\ude00"])", {"\xF0\x9F\x98\x80"}},
        {R"(["\uDBFF\uDFFF"])", {"\xF4\x8F\xBF\xBF"}},
        {"[\"\xC3\xA9 as it is\"]", {"\xC3\xA9 as it is"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto words = parseJsonStringArray(c.text);
        // Leaves the test on a refusal, since the next line dereferences the optional.
        ASSERT_TRUE(words.has_value());
        EXPECT_EQ(*words, c.words);
    }
}

TEST(JsonStringArray, RefusesAnythingElse) {
    for (const std::string text : {
             "",
             " ",
             "[",
             "]",
             "[\"a\"",
             "[\"a\",]",
             "[,\"a\"]",
             "[\"a\" \"b\"]",
             "[\"a\"]]",
             "[\"a\"] x",
             "[[\"a\"]]",
             "[1]",
             "[null]",
             "{\"a\":\"b\"}",
             "\"a\"",
             "[\"unterminated]",
             "[\"tab\there\"]",
             "[\"\\x\"]",
             "[\"\\u12\"]",
             "[\"\\u12g4\"]",
             "[\"\\u0000\"]",
             "[\"\\ud83d\"]",
             "[\"\\ud83dx\"]",
             "[\"\\ud83d\\u0041\"]",
             "[\"\\ude00\"]",
             "['a']",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseJsonStringArray(text).has_value());
    }
    // The length 7 is explicit because a string built from the bare literal would end at the raw
    // zero byte and lose the rest of the array.
    EXPECT_FALSE(parseJsonStringArray(std::string("[\"a\0b\"]", 7)).has_value());
}

} // namespace
} // namespace huecast
