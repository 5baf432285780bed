// A crash inside a library, made real by a small library preloaded into the built binary
// (support/CrashInjector.c), ends the run with the one designed error line and status 3, writes
// nothing else and leaves no temporary file.
#include "cli/FatalSignals.h"

#include "FaultInjector.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::errorLine;
using test::namesIn;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;

const std::string crashLine = errorLine("input_error", "Cannot process the input.");

// Every way the libraries can crash that the binary must catch.
const char* const faults[] = {"segv", "bus", "fpe", "ill", "abort", "overflow"};

// Whether the crash tests can run: the handlers are not installed in sanitizer builds, and the
// injector is not built there.
bool crashTestsRun() {
#if !HUECAST_FATAL_SIGNAL_HANDLERS || !defined(HUECAST_CRASH_INJECTOR)
    return false;
#else
    return true;
#endif
}

// The options that make the countth read or write call on the fileth file inside directory
// crash with fault.
ProcessOptions crashing(const std::string& fault, const std::string& on, const fs::path& directory,
                        int file = 1, int count = 1) {
    ProcessOptions options;
    options.environment = test::injectedFault(fault, on, directory, file, count);
    return options;
}

void expectCrashLine(const ProcessResult& result) {
    EXPECT_EQ(result.err, crashLine);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.signal, 0);
}

// Decoding runs on the main thread for probe and on a reader thread for convert.
TEST(CrashBlackbox, CrashWhileReadingEndsWithTheInputErrorLine) {
    if (!crashTestsRun())
        GTEST_SKIP() << "sanitizer builds keep their own crash reports";
    TempDir dir;
    fs::create_directory(dir / "in");
    test::writePixels(dir / "in/plate.exr", test::noise(64, 48, 1));
    const std::string input = (dir / "in/plate.exr").string();
    const std::vector<std::string> commands[] = {
        {"probe", input, "--json"},
        {"convert", "--input", input, "--src", "ACEScg", "--out-yuv", "-"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        // Without a crash the same run succeeds, so the crash comes from the injected fault.
        const ProcessResult normal =
            runHuecast(args, crashing("segv", "read", dir / "in", 1, 1000000));
        EXPECT_EQ(normal.status, 0);
        EXPECT_EQ(normal.err, "");
        EXPECT_NE(normal.out, "");

        for (const char* fault : faults) {
            SCOPED_TRACE(fault);
            const ProcessResult result = runHuecast(args, crashing(fault, "read", dir / "in"));
            expectCrashLine(result);
            EXPECT_EQ(result.out, "");
        }
    }
}

// A crash while probing one input of a list ends the run with the crash line; the answers written
// before it stand, so the caller can tell which input crashed and carry on after it.
TEST(CrashBlackbox, CrashInAnInputListKeepsTheAnswersBeforeIt) {
    if (!crashTestsRun())
        GTEST_SKIP() << "sanitizer builds keep their own crash reports";
    TempDir dir;
    fs::create_directory(dir / "in");
    test::writePixels(dir / "fine.exr", test::noise(8, 6, 1));
    test::writePixels(dir / "in/plate.exr", test::noise(8, 6, 2));
    const std::string fine = (dir / "fine.exr").string();
    test::writeText((dir / "list.txt").string(),
                    fine + "\n" + (dir / "in/plate.exr").string() + "\n" + fine + "\n");
    const ProcessResult alone = runHuecast({"probe", fine, "--json"});
    ASSERT_EQ(alone.status, 0) << alone.err;

    const ProcessResult result =
        runHuecast({"probe", "--inputs-from", (dir / "list.txt").string(), "--json"},
                   crashing("segv", "read", dir / "in"));
    expectCrashLine(result);
    EXPECT_EQ(result.out, alone.out);
}

// Three frames into a directory; the second file crashes on its second write call, after the
// temporary file exists. The first frame stays, complete, with its progress line; nothing else.
TEST(CrashBlackbox, CrashWhileWritingLeavesOnlyCompleteFrames) {
    if (!crashTestsRun())
        GTEST_SKIP() << "sanitizer builds keep their own crash reports";
    TempDir dir;
    test::writeNoiseSequence(dir / "in", {.count = 3, .width = 160, .height = 120});
    const auto args = [&](const fs::path& out) {
        return std::vector<std::string>{
            "convert",    "--input",       (dir / "in/plate.%d.exr").string(),
            "--src",      "ACEScg",        "--out-float",
            out.string(), "--progress-fd", "3"};
    };
    ProcessOptions plain;
    plain.extraPipe = true;
    const ProcessResult whole = runHuecast(args(dir / "whole"), plain);
    ASSERT_EQ(whole.status, 0) << whole.err;

    // Unnamed temporary files, and named ones where the file system refuses unnamed files.
    for (const bool named : {false, true}) {
        for (const char* fault : faults) {
            SCOPED_TRACE(std::string(fault) + (named ? " named" : " unnamed"));
            const fs::path out = dir / (std::string("out-") + fault + (named ? "-named" : ""));
            fs::create_directory(out);
            ProcessOptions options = crashing(fault, "write", out, 2, 2);
            options.extraPipe = true;
            const fs::path report =
                dir / (std::string("report-") + fault + (named ? "-named" : ""));
            options.environment.push_back("HUECAST_INJECT_REPORT=" + report.string());
            if (named)
                options.environment.push_back("HUECAST_INJECT_NO_TMPFILE=1");
            const ProcessResult result = runHuecast(args(out), options);
            expectCrashLine(result);
            // The crash came while the temporary file existed: the hidden named file (which the
            // handler must have removed) or the unnamed one.
            const std::string crashedOn = test::readBytes(report.string());
            const std::string hidden = (fs::canonical(out) / ".frame-").string();
            if (named)
                EXPECT_EQ(crashedOn.compare(0, hidden.size(), hidden), 0) << crashedOn;
            else
                EXPECT_NE(crashedOn.find(" (deleted)"), std::string::npos) << crashedOn;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.extra, "{\"frame\":1,\"of\":3}\n");
            ASSERT_EQ(namesIn(out), std::vector<std::string>{"frame.1.exr"});
            EXPECT_TRUE(test::exrBytes((out / "frame.1.exr").string()) ==
                        test::exrBytes((dir / "whole/frame.1.exr").string()));
        }
    }
}

// OpenEXR decompresses the chunks of a ZIP file on several of the libraries' own threads at once;
// every decompression crashes. However many threads fault together, and whether they fault by a
// stack overflow (which needs the alternate signal stack each thread gets when it starts), exactly
// one line is written and the status is 3. Repeated, since which threads meet is a race.
TEST(CrashBlackbox, ThreadsFaultingTogetherWriteExactlyOneLine) {
    if (!crashTestsRun())
        GTEST_SKIP() << "sanitizer builds keep their own crash reports";
    TempDir dir;
    const test::NoiseSequence plate{
        .pattern = "plate.exr", .width = 1920, .height = 1080, .type = OIIO::TypeDesc::HALF};
    test::writeNoiseSequence(dir.path(), plate);
    const fs::path input = test::framePath(dir.path(), plate, 1);
    // The writer's default compression: ZIP, decompressed chunk by chunk on several threads.
    ASSERT_EQ(OIIO::ImageInput::open(input.string())->spec().get_string_attribute("compression"),
              "zip");
    const std::vector<std::string> args = {
        "convert", "--input", input.string(), "--src", "ACEScg", "--out-yuv", "-"};
    ProcessOptions plain;
    ASSERT_EQ(runHuecast(args, plain).status, 0);

    for (const char* fault : {"segv", "overflow"}) {
        ProcessOptions options;
        options.environment = {"LD_PRELOAD=" + test::faultInjector(),
                               std::string("HUECAST_INJECT_FAULT=") + fault,
                               "HUECAST_INJECT_ON=decompress"};
        for (int run = 0; run < 25; ++run) {
            SCOPED_TRACE(std::string(fault) + " run " + std::to_string(run));
            const ProcessResult result = runHuecast(args, options);
            expectCrashLine(result);
            EXPECT_EQ(result.out, "");
            if (HasFailure())
                return; // one failed run tells all
        }
    }
}

} // namespace
} // namespace huecast
