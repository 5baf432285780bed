// The built binary's answer to bad command lines, unusable configurations and lost outputs.
#include "CaseNames.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::errorLine;
using test::runHuecast;
using test::TempDir;

// Written out byte for byte rather than through errorLine, so that the line builder the other
// tests rely on is itself checked against the binary.
const std::string ocioLine =
    R"({"code":"ocio_error","message":"Check the config, source, look, display, and view."})"
    "\n";
const std::string outputLine = errorLine("output_error", "Cannot write the output.");

// Marks a descriptor close-on-exec for the guard's lifetime, so that children do not get it.
class KeepFromChildren {
public:
    explicit KeepFromChildren(int fd) : fd_(fd), flags_(fcntl(fd, F_GETFD)) {
        if (flags_ >= 0)
            fcntl(fd_, F_SETFD, flags_ | FD_CLOEXEC);
    }
    ~KeepFromChildren() {
        if (flags_ >= 0)
            fcntl(fd_, F_SETFD, flags_);
    }
    KeepFromChildren(const KeepFromChildren&) = delete;
    KeepFromChildren& operator=(const KeepFromChildren&) = delete;

private:
    int fd_;
    int flags_;
};

struct BadLine {
    std::vector<std::string> args;
    const char* message;
};

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, OneErrorLineAndStatusTwo) {
    const BadLine& c = GetParam();
    const test::ProcessResult r = runHuecast(c.args);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, errorLine("bad_arguments", c.message));
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    BothCommands, BadCommandLine,
    ::testing::Values(
        BadLine{{}, "Select probe or convert."}, BadLine{{"help"}, "Select probe or convert."},
        BadLine{{"probe"}, "Specify an input file."},
        BadLine{{"probe", "a.exr"}, "Specify --json for probe."},
        BadLine{{"probe", "a.exr", "--json", "--json"}, "Remove the duplicate option."},
        BadLine{{"probe", "a.exr", "--json", "--config", "x.ocio"}, "Unknown probe option."},
        BadLine{{"probe", "a.exr", "--json", "--first", "5"},
                "Specify a valid first and last frame."},
        BadLine{{"probe", "a.exr", "--json", "--last"}, "Specify a value for each option."},
        BadLine{{"convert"}, "Select one input mode."},
        BadLine{{"convert", "--input", "a.exr"}, "Select one output mode."},
        BadLine{{"convert", "--input", "a.exr", "--out-yuv", "out.yuv"},
                "Unknown option or output mode."},
        BadLine{{"convert", "--stdin-float", "1920x1080", "--out-yuv", "-"},
                "Specify a positive frame count for stdin."},
        BadLine{{"convert", "--input", "a.exr", "--frames", "3", "--out-yuv", "-"},
                "Use --frames only with stdin."},
        BadLine{{"convert", "--size", "1920X1080"}, "Use WIDTHxHEIGHT for the dimensions."},
        BadLine{{"convert", "--size", "+5x5"}, "Use an integer for the numeric option."},
        BadLine{{"convert", "--size", "0x1080"}, "Use positive dimensions."},
        BadLine{{"convert", "--stdin-float", "2147483647x2147483647"},
                "The dimensions exceed the frame buffer capacity."},
        BadLine{{"convert", "--progress-fd", "0"}, "Specify a writable progress descriptor."},
        BadLine{{"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", "1"},
                "Use separate descriptors for progress and YUV."},
        BadLine{{"convert", "--input", "a.exr", "--out-yuv", "-", "--cccid", "shot1"},
                "Specify a look file for the CDL id."},
        BadLine{{"convert", "--src", "--view"}, "Specify a value for each option."},
        // Refused before the configuration would be loaded.
        BadLine{{"convert", "--config", "missing.ocio", "--input", "a.exr"},
                "Select one output mode."}),
    [](const auto& line) { return test::commandLineName(line.index, line.param.args); });

TEST(ConfigurationBlackbox, UnloadableConfigurationForConvert) {
    TempDir dir;
    const std::vector<std::string> base{"convert",   "--input", (dir / "a.exr").string(),
                                        "--out-yuv", "-",       "--config"};
    for (const std::string& config :
         {(dir / "missing.ocio").string(), std::string("ocio://no-such-config")}) {
        SCOPED_TRACE(config);
        std::vector<std::string> args = base;
        args.push_back(config);
        const test::ProcessResult r = runHuecast(args);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, ocioLine);
        EXPECT_EQ(r.out, "");
    }
}

TEST(ProgressDescriptorBlackbox, ThreeMustBeOpenForWriting) {
    TempDir dir;
    const std::vector<std::string> args{"convert",   "--input", (dir / "missing.exr").string(),
                                        "--out-yuv", "-",       "--progress-fd",
                                        "3"};
    test::ProcessOptions withPipe;
    withPipe.extraPipe = true;
    // Accepted: the run goes on to the input, which is missing.
    test::ProcessResult r = runHuecast(args, withPipe);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, errorLine("input_error", "Cannot open the input file."));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.extra, "");

    // Without the pipe the child's descriptor 3 is closed, unless this process passes on one
    // that it inherited itself.
    const KeepFromChildren notInherited(3);
    r = runHuecast(args);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, errorLine("bad_arguments", "Specify a writable progress descriptor."));
    EXPECT_EQ(r.out, "");
}

TEST(ProbeOutputBlackbox, LostStandardOutputIsAnOutputError) {
    TempDir dir;
    const std::string image = (dir / "small.exr").string();
    test::writeImage(image, test::rgbSpec(2, 2));
    const std::vector<std::string> args{"probe", image, "--json"};

    // The fixture itself probes cleanly.
    test::ProcessResult r = runHuecast(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
    ASSERT_FALSE(r.out.empty());

    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "standard output closed" : "standard output reader gone");
        test::ProcessOptions options;
        options.closeStdout = closed;
        options.stdoutReaderGone = !closed;
        r = runHuecast(args, options);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, outputLine);
    }
}

} // namespace
} // namespace huecast
