// The failure table: every entry stands in an error line as written, under its code's status.
#include "core/Failures.h"

#include "RunProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace huecast {
namespace {

// What the line of each entry may hold: it is written without escaping.
bool safeInLine(std::string_view text) {
    for (const char ch : text)
        if (ch == '"' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            return false;
    return true;
}

TEST(Failures, EveryEntryIsAWellFormedLine) {
    // The exit status belongs to the code: a parent tells failures apart by either.
    const std::map<std::string_view, int> statusOfCode{{"bad_arguments", 2},  {"input_error", 3},
                                                       {"output_error", 3},   {"ocio_error", 4},
                                                       {"unknown_source", 5}, {"check_failed", 1}};
    std::set<std::string_view> messages;
    for (const Failure* failure : failures::all) {
        const std::string_view code = failure->code;
        const std::string_view message = failure->message;
        SCOPED_TRACE(message);
        EXPECT_FALSE(code.empty());
        ASSERT_TRUE(statusOfCode.contains(code)) << code;
        EXPECT_EQ(failure->status, statusOfCode.at(code));
        EXPECT_TRUE(message.ends_with('.'));
        EXPECT_TRUE(safeInLine(code));
        EXPECT_TRUE(safeInLine(message));
        EXPECT_TRUE(messages.insert(message).second) << "message used twice";
        EXPECT_EQ(failure->line, test::errorLine(failure->code, failure->message));
    }
}

TEST(Failures, WellFormedCheckSeesWhatBreaksALine) {
    EXPECT_TRUE(safeInLine("Use WIDTHxHEIGHT for the dimensions."));
    for (const std::string_view bad : {"a \"b\".", "a\\b.", "a\nb.", "a\tb."})
        EXPECT_FALSE(safeInLine(bad)) << bad;
}

} // namespace
} // namespace huecast
