/*
 * Pairs raw byte strings with the exact text jsonQuote must return for them, surrounding quotes
 * included, and compares the two for each pair.
 */
#include "probe/JsonQuote.h"

#include <gtest/gtest.h>

#include <string>

namespace huecast {
namespace {

struct QuoteCase {
    std::string bytes;
    std::string quoted;
};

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
                      QuoteCase{"/", R"("/")"},
                      // UTF-8 and stray high bytes pass byte for byte, unvalidated.
                      QuoteCase{"caf\xc3\xa9 \xe2\x9c\x93", "\"caf\xc3\xa9 \xe2\x9c\x93\""},
                      QuoteCase{"\x80\xff", "\"\x80\xff\""}));

} // namespace
} // namespace huecast
