// Command-line parsing: refusals and their order, accepted lines, numbers, sizes, descriptors.
#include "cli/CommandLine.h"

#include "CaseNames.h"
#include "CommandLineCases.h"
#include "ExpectError.h"
#include "Pipe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace huecast {
namespace {

using test::expectError;
using test::Pipe;

Options parse(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"huecast"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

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

TEST_P(AcceptedCommandLine, GivesItsOptions) {
    const CommandLineCase& c = GetParam();
    skipUnlessUsable(c);
    EXPECT_EQ(parse(c.words), std::get<Options>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Lines, AcceptedCommandLine,
                         ::testing::ValuesIn(test::acceptedCommandLines()), caseName);

TEST(ParseCommandLine, ProgressDescriptor) {
    Pipe p;
    ASSERT_GE(p.write, 0);
    const std::string writable = std::to_string(p.write);
    const std::string readOnly = std::to_string(p.read);

    Options expected;
    expected.outYuv = true;
    expected.progressFd = p.write;
    expected.inputPath = "a.exr";
    EXPECT_EQ(parse({"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", writable}),
              expected);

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

TEST(ParseInteger, AcceptsWholeBase10Text) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"0", 0},
                 {"-0", 0},
                 {"007", 7},
                 {"-5", -5},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"000000000000012", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << c.text;
}

TEST(ParseInteger, RefusesEverythingElse) {
    for (const char* text : {"", "-", "+5", " 5", "5 ", "0x10", "1.5", "1e3", "12a", "--5",
                             "2147483648", "-2147483649", "99999999999999999999"})
        expectError([&] { parseInteger(text); }, failures::notAnInteger);
}

TEST(ParseFrameSize, AcceptsWidthAndHeight) {
    const struct {
        const char* text;
        FrameSize size;
    } cases[] = {{"1920x1080", {1920, 1080}},
                 {"1x1", {1, 1}},
                 {"007x08", {7, 8}},
                 // Exactly the largest pixel count a frame buffer may have.
                 {"375525150x2046771931", {375525150, 2046771931}},
                 {"2147483647x357913941", {2147483647, 357913941}}};
    for (const auto& c : cases)
        EXPECT_EQ(parseFrameSize(c.text), c.size) << c.text;
}

TEST(ParseFrameSize, RefusesInOrder) {
    const struct {
        const char* text;
        const Failure& failure;
    } cases[] = {
        {"1920X1080", failures::notDimensions},
        {"", failures::notDimensions},
        {"1920*1080", failures::notDimensions},
        {"x1080", failures::notAnInteger},
        {"1920x", failures::notAnInteger},
        {"+5x5", failures::notAnInteger},
        {"5x+5", failures::notAnInteger},
        {"1920x1080x2", failures::notAnInteger},
        {"1920 x1080", failures::notAnInteger},
        {"0x1080", failures::nonPositiveDimensions},
        {"1920x0", failures::nonPositiveDimensions},
        {"-1x-1", failures::nonPositiveDimensions},
        {"2147483647x2147483647", failures::dimensionsTooLarge},
        {"2147483647x357913942", failures::dimensionsTooLarge},
        // Non-positive is decided before the capacity.
        {"-2147483648x-2147483648", failures::nonPositiveDimensions},
    };
    for (const auto& c : cases)
        expectError([&] { parseFrameSize(c.text); }, c.failure);
}

TEST(IsWritableDescriptor, FollowsAccessMode) {
    Pipe p;
    ASSERT_GE(p.read, 0);
    EXPECT_TRUE(isWritableDescriptor(p.write));
    EXPECT_FALSE(isWritableDescriptor(p.read));

    const int writeOnly = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int readWrite = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writeOnly, 0);
    ASSERT_GE(readWrite, 0);
    ASSERT_GE(readOnly, 0);
    EXPECT_TRUE(isWritableDescriptor(writeOnly));
    EXPECT_TRUE(isWritableDescriptor(readWrite));
    EXPECT_FALSE(isWritableDescriptor(readOnly));
    close(writeOnly);
    close(readWrite);
    close(readOnly);
    // Closed: the number names no open descriptor.
    EXPECT_FALSE(isWritableDescriptor(writeOnly));
}

TEST(IsWritableDescriptor, RefusesZeroAndNegative) {
    // Zero is refused even when standard input happens to be writable.
    const int saved = dup(0);
    const int readWrite = open("/dev/null", O_RDWR);
    ASSERT_GE(readWrite, 0);
    ASSERT_EQ(dup2(readWrite, 0), 0);
    EXPECT_FALSE(isWritableDescriptor(0));
    if (saved >= 0) {
        dup2(saved, 0);
        close(saved);
    } else {
        close(0);
    }
    close(readWrite);
    for (int fd : {-1, -2, -2147483647 - 1})
        EXPECT_FALSE(isWritableDescriptor(fd)) << fd;
}

} // namespace
} // namespace huecast
