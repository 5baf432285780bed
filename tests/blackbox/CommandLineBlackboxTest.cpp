// The built binary's answer to bad command lines, unusable configurations and lost outputs.
#include "cli/Commands.h"
#include "cli/Help.h"

#include "Blackbox.h"
#include "CaseNames.h"
#include "CommandLineCases.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <utility>
#include <variant>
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

class RefusedCommandLine : public ::testing::TestWithParam<test::CommandLineCase> {};

TEST_P(RefusedCommandLine, OneErrorLineAndItsStatus) {
    const test::CommandLineCase& c = GetParam();
    const Failure& failure = *std::get<const Failure*>(c.expected);
    const test::ProcessResult r = runHuecast(c.words);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, failure.status);
    EXPECT_EQ(r.err, errorLine(failure.code, failure.message));
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(BothCommands, RefusedCommandLine,
                         ::testing::ValuesIn(test::refusedCommandLines()), [](const auto& line) {
                             return test::commandLineName(line.index, line.param.words);
                         });

// Help is plain text on standard output with status 0, from a cold run and from a spare alike;
// asked of a closed standard output it is an output error, as any answer is.
TEST(HelpBlackbox, PlainTextOnStandardOutput) {
    const std::string program = programHelp(commandTable());
    std::vector<std::pair<std::vector<std::string>, std::string>> lines{
        {{"--help"}, program}, {{"help"}, program}, {{"help", "--error-detail"}, program}};
    for (const CommandEntry& command : commandTable()) {
        lines.push_back({{"help", std::string(command.word)}, commandHelp(command)});
        lines.push_back({{std::string(command.word), "--help"}, commandHelp(command)});
    }
    for (const auto& [words, help] : lines) {
        SCOPED_TRACE(testing::PrintToString(words));
        const test::ProcessResult cold = runHuecast(words);
        EXPECT_EQ(cold.signal, 0);
        EXPECT_EQ(cold.status, 0);
        EXPECT_EQ(cold.err, "");
        EXPECT_TRUE(cold.out.starts_with("Usage: huecast ")) << cold.out;
        EXPECT_EQ(cold.out, help);

        std::string jobLine = "[";
        for (const std::string& word : words)
            jobLine += (jobLine.size() > 1 ? ",\"" : "\"") + word + '"';
        test::ProcessOptions spare;
        spare.input = jobLine + "]\n";
        const test::ProcessResult answered = runHuecast({"--standby"}, spare);
        EXPECT_EQ(answered.status, 0) << answered.err;
        EXPECT_EQ(answered.out, cold.out);
        EXPECT_EQ(answered.err, "");
    }
    test::ProcessOptions closed;
    closed.closeStdout = true;
    const test::ProcessResult lost = runHuecast({"help", "probe"}, closed);
    EXPECT_EQ(lost.status, 3);
    EXPECT_EQ(lost.err, errorLine("output_error", "Cannot write the output."));
}

// Each command of the table runs its smoke line: an answer on standard output, nothing else.
TEST(CommandSmoke, EachCommandRunsItsSmokeLine) {
    TempDir dir;
    test::writeImage((dir / "a.exr").string(), test::rgbSpec(4, 2));
    test::ProcessOptions inDir;
    inDir.workingDirectory = dir.path().string();
    for (const CommandEntry& command : commandTable()) {
        const std::vector<std::string> words = test::lineOf(command, command.smoke);
        SCOPED_TRACE(testing::PrintToString(words));
        ASSERT_GT(words.size(), 1u) << "no smoke line";
        const test::ProcessResult r = runHuecast(words, inDir);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(r.out.empty());
    }
}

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
    const test::ProcessResult r = runHuecast(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
    ASSERT_FALSE(r.out.empty());

    test::expectOutputErrorWhenStdoutIsLost(args);
}

} // namespace
} // namespace huecast
