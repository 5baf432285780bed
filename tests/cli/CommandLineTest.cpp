// Command-line parsing: refusals and their order, accepted lines, each word's help line.
#include "cli/CommandLine.h"
#include "core/OptionValues.h"

#include "CaseNames.h"
#include "CommandLineCases.h"
#include "ExpectError.h"
#include "Pipe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace huecast {
namespace {

using test::expectError;
using test::Pipe;

test::Parsed parse(const std::vector<std::string>& words) { return test::parseWords(words); }

using test::CommandLineCase;

// GoogleTest needs the names within a suite to be unique and made of letters, digits and
// underscores, so the row's index is passed along with its words.
std::string caseName(const ::testing::TestParamInfo<CommandLineCase>& info) {
    return test::commandLineName(info.index, info.param.words);
}

void skipUnlessUsable(const CommandLineCase& c) {
    if (c.needsWritableStdout && !isWritableDescriptor(1))
        GTEST_SKIP() << "descriptor 1 is not writable here";
}

// Refused and accepted lines have separate fixtures, so both suites can use the prefix Lines and
// the same naming function without a clash.
class RefusedCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(RefusedCommandLine, GivesItsFailure) {
    const CommandLineCase& c = GetParam();
    skipUnlessUsable(c);
    // A refused row must hold a Failure pointer: std::get throws bad_variant_access if the row
    // holds a Parsed instead.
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

    // Only these two fields are set, so the comparison also requires that "--out-yuv -" leaves the
    // compared request equal to its defaults.
    ConvertRequest expected;
    expected.progressFd = p.write;
    expected.input.path = "a.exr";
    EXPECT_EQ(parse({"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", writable}),
              test::Parsed(expected));

    // Refused where it stands, before the unknown word after it.
    expectError([&] { parse({"convert", "--progress-fd", readOnly, "--bogus", "x"}); },
                failures::unwritableProgress);

    // The number outlives the pipe it came from. Opening another descriptor before the parse could
    // reuse it, since POSIX hands out the lowest free number.
    int closedFd = -1;
    {
        Pipe gone;
        closedFd = gone.write;
    }
    expectError([&] { parse({"convert", "--progress-fd", std::to_string(closedFd)}); },
                failures::unwritableProgress);
}

// The README's option table gives each word's line as the command's row does: one place to
// change a word's help, and a test that notices when the other is forgotten.
TEST(OptionRows, HelpIsTheReadmeTableLine) {
    std::ifstream readme(std::string(HUECAST_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme);
    // | `--first`, `--last` | integer | none | meaning |
    const std::regex row(R"re(^\| (`--[a-z-]+`(?:, `--[a-z-]+`)*) \|[^|]*\|[^|]*\| (.*) \|$)re");
    // Like the row pattern, this takes lower-case letters and hyphens only. An option word with a
    // digit in it would be reported as missing from the README.
    const std::regex word("`(--[a-z-]+)`");
    std::map<std::string, std::string> readmeHelp;
    for (std::string line; std::getline(readme, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, row))
            continue;
        // The iterators below point into this string, so it has to be a named copy that lasts
        // through the loop. For the sample row above, it holds both words and match[2] holds
        // "meaning", which is stored once under --first and once under --last.
        const std::string words = match[1].str();
        for (auto it = std::sregex_iterator(words.begin(), words.end(), word);
             it != std::sregex_iterator(); ++it)
            readmeHelp[(*it)[1].str()] = match[2].str();
    }
    // Stops here with one message; otherwise each compared option would fail separately.
    ASSERT_FALSE(readmeHelp.empty()) << "no option table found";
    std::set<std::string> rowWords(test::ownOptionWords.begin(), test::ownOptionWords.end());
    for (const test::OptionWord& option : test::commandOptionWords()) {
        // Inserted before the skip below, so a README word that only inspect or compare takes
        // still counts as having a row.
        rowWords.insert(option.word);
        // The README's table stops at bake; the measuring commands' words are in the manual.
        if (option.command == std::string_view("inspect") ||
            option.command == std::string_view("compare"))
            continue;
        // The texts must match exactly. A word shared by several compared commands is checked once
        // for each against the same README line, so their help must be identical.
        const auto found = readmeHelp.find(option.word);
        if (found == readmeHelp.end())
            ADD_FAILURE() << option.command << ' ' << option.word << " is not in the README";
        else
            EXPECT_EQ(option.help, found->second) << option.command << ' ' << option.word;
    }
    // The reverse check catches a README line left behind after its option is removed or renamed.
    for (const auto& [readmeWord, help] : readmeHelp)
        EXPECT_TRUE(rowWords.contains(readmeWord)) << readmeWord << " has no row";
}

} // namespace
} // namespace huecast
