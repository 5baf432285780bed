// Command-line parsing: refusals and their order, accepted lines.
#include "cli/CommandLine.h"
#include "core/OptionValues.h"

#include "CaseNames.h"
#include "CommandLineCases.h"
#include "ExpectError.h"
#include "Pipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace huecast {
namespace {

using test::expectError;
using test::Pipe;

test::Parsed parse(const std::vector<std::string>& words) { return test::parseWords(words); }

using test::CommandLineCase;

std::string caseName(const ::testing::TestParamInfo<CommandLineCase>& info) {
    return test::commandLineName(info.index, info.param.words);
}

void skipUnlessUsable(const CommandLineCase& c) {
    if (c.needsWritableStdout && !isWritableDescriptor(1))
        GTEST_SKIP() << "descriptor 1 is not writable here";
}

class RefusedCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(RefusedCommandLine, GivesItsFailure) {
    const CommandLineCase& c = GetParam();
    skipUnlessUsable(c);
    expectError([&] { parse(c.words); }, *std::get<const Failure*>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedCommandLine,
                         ::testing::ValuesIn(test::refusedCommandLines()), caseName);

class AcceptedCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(AcceptedCommandLine, GivesItsRequest) {
    const CommandLineCase& c = GetParam();
    skipUnlessUsable(c);
    EXPECT_EQ(parse(c.words), std::get<test::Parsed>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Lines, AcceptedCommandLine,
                         ::testing::ValuesIn(test::acceptedCommandLines()), caseName);

TEST(ParseCommandLine, ProgressDescriptor) {
    Pipe p;
    ASSERT_GE(p.write, 0);
    const std::string writable = std::to_string(p.write);
    const std::string readOnly = std::to_string(p.read);

    ConvertRequest expected;
    expected.progressFd = p.write;
    expected.input.path = "a.exr";
    EXPECT_EQ(parse({"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", writable}),
              test::Parsed(expected));

    // Refused where it stands, before the unknown word after it.
    expectError([&] { parse({"convert", "--progress-fd", readOnly, "--bogus", "x"}); },
                failures::unwritableProgress);

    int closedFd = -1;
    {
        Pipe gone;
        closedFd = gone.write;
    }
    expectError([&] { parse({"convert", "--progress-fd", std::to_string(closedFd)}); },
                failures::unwritableProgress);
}

// The shared tables refuse and accept lines of every command in the command table.
TEST(CommandLineCases, CoverEveryCommand) {
    for (const CommandEntry& command : commandTable()) {
        const auto hasLineOf = [&](const std::vector<CommandLineCase>& cases) {
            return std::ranges::any_of(cases, [&](const CommandLineCase& c) {
                return !c.words.empty() && c.words[0] == command.word;
            });
        };
        EXPECT_TRUE(hasLineOf(test::refusedCommandLines())) << command.word;
        EXPECT_TRUE(hasLineOf(test::acceptedCommandLines())) << command.word;
    }
}

} // namespace
} // namespace huecast
