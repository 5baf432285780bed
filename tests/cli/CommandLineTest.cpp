// Command-line parsing: refusals and their order, accepted lines, numbers, sizes, descriptors.
#include "cli/CommandLine.h"

#include "CaseNames.h"
#include "ExpectError.h"
#include "Pipe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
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

struct RefusedCase {
    std::vector<std::string> words;
    const char* message;
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, GivesItsMessage) {
    const RefusedCase& c = GetParam();
    expectError([&] { parse(c.words); }, c.message, "bad_arguments", 2);
}

// Each line is faulty in a way that names one message; where a line has two faults the
// expected message shows which check comes first.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedCommandLine,
    ::testing::Values(
        RefusedCase{{}, "Select probe or convert."},
        RefusedCase{{"Probe", "a.exr", "--json"}, "Select probe or convert."},
        RefusedCase{{"--input", "a.exr"}, "Select probe or convert."},
        RefusedCase{{"probe"}, "Specify an input file."},
        RefusedCase{{"probe", "a.exr"}, "Specify --json for probe."},
        RefusedCase{{"probe", "--json"}, "Specify --json for probe."},
        RefusedCase{{"probe", "a.exr", "--json", "--json"}, "Remove the duplicate option."},
        RefusedCase{{"probe", "a.exr", "--json", "--config", "x.ocio"}, "Unknown probe option."},
        RefusedCase{{"probe", "a.exr", "--json", "--config"}, "Specify a value for each option."},
        RefusedCase{{"probe", "a.exr", "--json", "--no-dither"},
                    "Specify a value for each option."},
        RefusedCase{{"probe", "a.exr", "--json", "--no-dither", "x"}, "Unknown probe option."},
        RefusedCase{{"probe", "a.exr", "--json", "--first", "5"},
                    "Specify a valid first and last frame."},
        RefusedCase{{"probe", "a.exr", "--json", "--last", "5"},
                    "Specify a valid first and last frame."},
        RefusedCase{{"probe", "a.exr", "--json", "--first", "5", "--last", "4"},
                    "Specify a valid first and last frame."},
        // The frame range is checked before the presence of --json.
        RefusedCase{{"probe", "a.exr", "--first", "5", "--last", "4"},
                    "Specify a valid first and last frame."},
        RefusedCase{{"probe", "a.exr", "--json", "--first", "1.5", "--last", "4"},
                    "Use an integer for the numeric option."},
        RefusedCase{{"convert"}, "Select one input mode."},
        RefusedCase{{"convert", "--input", "a.exr"}, "Select one output mode."},
        RefusedCase{{"convert", "--input", "a.exr", "--out-yuv", "out.yuv"},
                    "Unknown option or output mode."},
        RefusedCase{{"convert", "--input", "a.exr", "--out-yuv", "-", "--out-float", "frames"},
                    "Select one output mode."},
        RefusedCase{{"convert", "--input", "a.exr", "--json", "x"},
                    "Unknown option or output mode."},
        RefusedCase{{"convert", "--input", "a.exr", "--Layer", "x"},
                    "Unknown option or output mode."},
        RefusedCase{{"convert", "--input", "a.exr", "--bogus"}, "Specify a value for each option."},
        RefusedCase{{"convert", "--input", "a.exr", "--stdin-float", "2x2", "--out-yuv", "-"},
                    "Select one input mode."},
        RefusedCase{{"convert", "--out-yuv", "-"}, "Select one input mode."},
        RefusedCase{{"convert", "--stdin-float", "1920x1080", "--out-yuv", "-"},
                    "Specify a positive frame count for stdin."},
        RefusedCase{{"convert", "--stdin-float", "2x2", "--frames", "-1", "--out-yuv", "-"},
                    "Specify a positive frame count for stdin."},
        RefusedCase{{"convert", "--stdin-float", "2x2", "--frames", "3", "--layer", "diffuse",
                     "--out-yuv", "-"},
                    "Specify a positive frame count for stdin."},
        RefusedCase{{"convert", "--stdin-float", "2x2", "--frames", "3", "--first", "1", "--last",
                     "3", "--out-yuv", "-"},
                    "Specify a positive frame count for stdin."},
        // The input mode is settled before the output mode.
        RefusedCase{{"convert", "--stdin-float", "2x2"},
                    "Specify a positive frame count for stdin."},
        RefusedCase{{"convert", "--stdin-float", "2x2", "--frames", "3"},
                    "Select one output mode."},
        RefusedCase{{"convert", "--input", "a.exr", "--frames", "3", "--out-yuv", "-"},
                    "Use --frames only with stdin."},
        RefusedCase{{"convert", "--input", "a.exr", "--frames", "0", "--out-yuv", "-"},
                    "Use --frames only with stdin."},
        RefusedCase{{"convert", "--input", "a.exr", "--frames", "3"},
                    "Use --frames only with stdin."},
        RefusedCase{{"convert", "--input", "a.exr", "--out-yuv", "-", "--cccid", "shot1"},
                    "Specify a look file for the CDL id."},
        // The frame range is checked before the input mode.
        RefusedCase{{"convert", "--first", "2", "--last", "1"},
                    "Specify a valid first and last frame."},
        // The line is refused before a configuration would be looked at.
        RefusedCase{{"convert", "--config", "missing.ocio", "--input", "a.exr"},
                    "Select one output mode."},
        RefusedCase{{"convert", "--src", "--view", "x"}, "Specify a value for each option."},
        RefusedCase{{"convert", "--layer", ""}, "Specify a value for each option."},
        RefusedCase{{"convert", "--input", "a.exr", "--out-yuv"},
                    "Specify a value for each option."},
        // A repeated word is refused before its missing value is noticed.
        RefusedCase{{"convert", "--layer", "a", "--layer"}, "Remove the duplicate option."},
        RefusedCase{{"convert", "--no-dither", "--no-dither"}, "Remove the duplicate option."},
        // Values are parsed where they stand, before later words are looked at.
        RefusedCase{{"convert", "--frames", "abc", "--bogus", "x"},
                    "Use an integer for the numeric option."},
        RefusedCase{{"convert", "--size", "1920X1080", "--bogus", "x"},
                    "Use WIDTHxHEIGHT for the dimensions."},
        RefusedCase{{"convert", "--stdin-float", "0x1080"}, "Use positive dimensions."},
        RefusedCase{{"convert", "--stdin-float", "2147483647x2147483647"},
                    "The dimensions exceed the frame buffer capacity."},
        RefusedCase{{"convert", "--progress-fd", "0"}, "Specify a writable progress descriptor."},
        RefusedCase{{"convert", "--progress-fd", "-1"}, "Specify a writable progress descriptor."},
        RefusedCase{{"convert", "--progress-fd", "3x"}, "Use an integer for the numeric option."}),
    [](const auto& line) { return test::commandLineName(line.index, line.param.words); });

TEST(ParseCommandLine, ConvertDefaults) {
    const Options o = parse({"convert", "--input", "a.exr", "--out-yuv", "-"});
    EXPECT_FALSE(o.isProbe);
    EXPECT_TRUE(o.outYuv);
    EXPECT_TRUE(o.dither);
    EXPECT_EQ(o.frameCount, 0);
    EXPECT_EQ(o.progressFd, -1);
    EXPECT_FALSE(o.firstFrame);
    EXPECT_FALSE(o.lastFrame);
    EXPECT_FALSE(o.stdinSize);
    EXPECT_FALSE(o.outputSize);
    EXPECT_EQ(o.inputPath, "a.exr");
    EXPECT_EQ(o.layer, "");
    EXPECT_EQ(o.srcColorSpace, "");
    EXPECT_EQ(o.lookFile, "");
    EXPECT_EQ(o.cccid, "");
    EXPECT_EQ(o.outFloatDir, "");
    EXPECT_EQ(o.config, "ocio://studio-config-latest");
    EXPECT_EQ(o.display, "Rec.1886 Rec.709 - Display");
    EXPECT_EQ(o.view, "ACES 2.0 - SDR 100 nits (Rec.709)");
}

TEST(ParseCommandLine, ConvertEveryOptionInAnyOrder) {
    const Options o =
        parse({"convert",  "--no-dither",   "--view",      "V",       "--out-float", "out/",
               "--cccid",  "shot1",         "--look-file", "look.cc", "--display",   "D",
               "--config", "c.ocio",        "--src",       "-",       "--layer",     "diffuse",
               "--size",   "640x360",       "--first",     "-5",      "--last",      "-5",
               "--input",  "plate.%04d.exr"});
    EXPECT_FALSE(o.isProbe);
    EXPECT_FALSE(o.outYuv);
    EXPECT_FALSE(o.dither);
    EXPECT_EQ(o.firstFrame, -5);
    EXPECT_EQ(o.lastFrame, -5);
    EXPECT_EQ(o.outputSize, (FrameSize{640, 360}));
    EXPECT_FALSE(o.stdinSize);
    EXPECT_EQ(o.inputPath, "plate.%04d.exr");
    EXPECT_EQ(o.layer, "diffuse");
    EXPECT_EQ(o.srcColorSpace, "-");
    EXPECT_EQ(o.lookFile, "look.cc");
    EXPECT_EQ(o.cccid, "shot1");
    EXPECT_EQ(o.outFloatDir, "out/");
    EXPECT_EQ(o.config, "c.ocio");
    EXPECT_EQ(o.display, "D");
    EXPECT_EQ(o.view, "V");
}

TEST(ParseCommandLine, ConvertFromStdin) {
    const Options o = parse({"convert", "--stdin-float", "1920x1080", "--frames", "007",
                             "--out-yuv", "-", "--size", "2x2"});
    EXPECT_EQ(o.stdinSize, (FrameSize{1920, 1080}));
    EXPECT_EQ(o.frameCount, 7);
    EXPECT_EQ(o.outputSize, (FrameSize{2, 2}));
    EXPECT_EQ(o.inputPath, "");
    EXPECT_TRUE(o.outYuv);
}

TEST(ParseCommandLine, ProbeLines) {
    Options o = parse({"probe", "shots/plate.%04d.exr", "--json"});
    EXPECT_TRUE(o.isProbe);
    EXPECT_EQ(o.inputPath, "shots/plate.%04d.exr");
    EXPECT_FALSE(o.firstFrame);

    o = parse({"probe", "a.exr", "--first", "-3", "--last", "2", "--json"});
    EXPECT_EQ(o.firstFrame, -3);
    EXPECT_EQ(o.lastFrame, 2);

    o = parse({"probe", "a.exr", "--json", "--first", "5", "--last", "5"});
    EXPECT_EQ(o.firstFrame, 5);
    EXPECT_EQ(o.lastFrame, 5);

    // The word after probe is always the input, even when it looks like an option.
    o = parse({"probe", "--json", "--json"});
    EXPECT_EQ(o.inputPath, "--json");
}

TEST(ParseCommandLine, ProgressDescriptor) {
    Pipe p;
    ASSERT_GE(p.write, 0);
    const std::string writable = std::to_string(p.write);
    const std::string readOnly = std::to_string(p.read);

    const Options o =
        parse({"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", writable});
    EXPECT_EQ(o.progressFd, p.write);

    // Refused where it stands, before the unknown word after it.
    expectError(
        [&] {
            parse({"convert", "--progress-fd", readOnly, "--bogus", "x"});
        },
        "Specify a writable progress descriptor.", "bad_arguments", 2);

    int closedFd = -1;
    {
        Pipe gone;
        closedFd = gone.write;
    }
    expectError(
        [&] {
            parse({"convert", "--progress-fd", std::to_string(closedFd)});
        },
        "Specify a writable progress descriptor.", "bad_arguments", 2);
}

TEST(ParseCommandLine, ProgressOnStandardOutputWithYuv) {
    if (!isWritableDescriptor(1))
        GTEST_SKIP() << "descriptor 1 is not writable here";
    expectError(
        [] {
            parse({"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", "1", "--cccid",
                   "x"});
        },
        "Use separate descriptors for progress and YUV.", "bad_arguments", 2);
    const Options o =
        parse({"convert", "--input", "a.exr", "--out-float", "d", "--progress-fd", "1"});
    EXPECT_EQ(o.progressFd, 1);
}

TEST(ParseCommandLine, CccidWithLookFile) {
    const Options o = parse({"convert", "--input", "a.exr", "--out-yuv", "-", "--cccid", "shot1",
                             "--look-file", "look.ccc"});
    EXPECT_EQ(o.cccid, "shot1");
    EXPECT_EQ(o.lookFile, "look.ccc");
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
        expectError([&] { parseInteger(text); }, "Use an integer for the numeric option.",
                    "bad_arguments", 2);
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
        const char* message;
    } cases[] = {
        {"1920X1080", "Use WIDTHxHEIGHT for the dimensions."},
        {"", "Use WIDTHxHEIGHT for the dimensions."},
        {"1920*1080", "Use WIDTHxHEIGHT for the dimensions."},
        {"x1080", "Use an integer for the numeric option."},
        {"1920x", "Use an integer for the numeric option."},
        {"+5x5", "Use an integer for the numeric option."},
        {"5x+5", "Use an integer for the numeric option."},
        {"1920x1080x2", "Use an integer for the numeric option."},
        {"1920 x1080", "Use an integer for the numeric option."},
        {"0x1080", "Use positive dimensions."},
        {"1920x0", "Use positive dimensions."},
        {"-1x-1", "Use positive dimensions."},
        {"2147483647x2147483647", "The dimensions exceed the frame buffer capacity."},
        {"2147483647x357913942", "The dimensions exceed the frame buffer capacity."},
        // Non-positive is decided before the capacity.
        {"-2147483648x-2147483648", "Use positive dimensions."},
    };
    for (const auto& c : cases)
        expectError([&] { parseFrameSize(c.text); }, c.message, "bad_arguments", 2);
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
