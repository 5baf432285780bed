#include "core/JsonQuote.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace huecast {
namespace {

struct QuoteCase {
    std::string bytes;
    std::string quoted;
};

// A test name spelling out the input: letters and digits as they are, other bytes as xHH.
std::string bytesName(const ::testing::TestParamInfo<QuoteCase>& info) {
    if (info.param.bytes.empty())
        return "empty";
    std::string name;
    for (const char ch : info.param.bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte)) {
            name += ch;
            continue;
        }
        const char* const hex = "0123456789ABCDEF";
        if (!name.empty() && name.back() != '_')
            name += '_';
        name += {'x', hex[byte >> 4], hex[byte & 15], '_'};
    }
    if (name.back() == '_')
        name.pop_back();
    return name;
}

class JsonQuoteCases : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(JsonQuoteCases, EscapesOnlyQuoteBackslashAndControlBytes) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(jsonQuote(c.bytes), c.quoted);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Bytes, JsonQuoteCases,
    ::testing::Values(QuoteCase{"", R"("")"}, QuoteCase{"RGBA", R"("RGBA")"},
                      QuoteCase{"a\"b", R"("a\"b")"}, QuoteCase{"a\\b", R"("a\\b")"},
                      QuoteCase{"\\\"", R"("\\\"")"}, QuoteCase{"a\tb", R"("a\u0009b")"},
                      QuoteCase{"line\n", R"("line\u000a")"}, QuoteCase{"\r", R"("\u000d")"},
                      QuoteCase{"x\0y"s, R"("x\u0000y")"}, QuoteCase{"\x1f", R"("\u001f")"},
                      QuoteCase{"\x1b[", R"("\u001b[")"}, QuoteCase{" ~\x7f", "\" ~\x7f\""},
                      QuoteCase{"/", R"("/")"}),
    bytesName);

// JSON text is UTF-8: well-formed sequences pass byte for byte, and each byte of an ill-formed
// one becomes U+FFFD.
class JsonQuoteUtf8 : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(JsonQuoteUtf8, KeepsWellFormedUtf8AndReplacesEachIllFormedByte) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(jsonQuote(c.bytes), c.quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, JsonQuoteUtf8,
    ::testing::Values(
        // Well-formed: 2, 3 and 4 bytes, and the edges of each range.
        QuoteCase{"caf\xc3\xa9", "\"caf\xc3\xa9\""}, QuoteCase{"\xe2\x9c\x93", "\"\xe2\x9c\x93\""},
        QuoteCase{"\xf0\x9f\x8e\xa8", "\"\xf0\x9f\x8e\xa8\""},
        QuoteCase{"\xc2\x80\xdf\xbf", "\"\xc2\x80\xdf\xbf\""},
        QuoteCase{"\xe0\xa0\x80\xef\xbf\xbf", "\"\xe0\xa0\x80\xef\xbf\xbf\""},
        QuoteCase{"\xed\x9f\xbf", "\"\xed\x9f\xbf\""},         // U+D7FF, below the surrogates
        QuoteCase{"\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""}, // U+10FFFF
        // Lone bytes 0x80-0xFF.
        QuoteCase{"\x80", R"("\ufffd")"},
        QuoteCase{"a\xbf"
                  "b",
                  R"("a\ufffdb")"},
        QuoteCase{"\xc0", R"("\ufffd")"}, QuoteCase{"\xf5", R"("\ufffd")"},
        QuoteCase{"\xff\xfe", R"("\ufffd\ufffd")"},
        // Overlong forms.
        QuoteCase{"\xc0\xaf", R"("\ufffd\ufffd")"}, QuoteCase{"\xc1\xbf", R"("\ufffd\ufffd")"},
        QuoteCase{"\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
        QuoteCase{"\xf0\x8f\xbf\xbf", R"("\ufffd\ufffd\ufffd\ufffd")"},
        // Surrogates and code points above U+10FFFF.
        QuoteCase{"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        QuoteCase{"\xed\xbf\xbf", R"("\ufffd\ufffd\ufffd")"},
        QuoteCase{"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
        // Truncated sequences, at the end and before other bytes.
        QuoteCase{"\xc3", R"("\ufffd")"}, QuoteCase{"\xe2\x9c", R"("\ufffd\ufffd")"},
        QuoteCase{"\xf0\x9f\x8e", R"("\ufffd\ufffd\ufffd")"},
        QuoteCase{"\xe2\x9c"
                  "A\xc3\xa9",
                  "\"\\ufffd\\ufffdA\xc3\xa9\""},
        QuoteCase{"\xc3\"", R"("\ufffd\"")"}, QuoteCase{"\xe2\n", R"("\ufffd\u000a")"},
        // A stray continuation byte after a complete character.
        QuoteCase{"\xc3\xa9\xa9", "\"\xc3\xa9\\ufffd\""}),
    bytesName);

} // namespace
} // namespace huecast
