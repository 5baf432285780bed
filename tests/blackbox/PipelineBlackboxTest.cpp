// Convert overlaps consecutive frames; from outside it must look exactly like one frame at a
// time: output and progress of every frame before a failure, in order, then the one error line.
// Each case is compared with a run over the good frames alone, which is what the
// one-at-a-time loop produces before it meets the failure.
#include "BackgroundRun.h"
#include "Blackbox.h"
#include "FaultInjector.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace huecast {
namespace {

namespace fs = std::filesystem;
using test::errorLine;
using test::namesIn;
using test::ProcessOptions;
using test::ProcessResult;
using test::progressLines;
using test::runHuecast;
using test::TempDir;

class Pipeline : public testing::Test {
protected:
    // plate.1.exr .. plate.N.exr of noise, each frame's YUV larger than a pipe's buffer.
    void writeFrames(int count, int width = 400, int height = 300) {
        test::writeNoiseSequence(dir.path(), {.count = count,
                                              .width = width,
                                              .height = height,
                                              .type = OIIO::TypeDesc::HALF,
                                              .seed = 7});
    }
    std::string framePath(int frame) const {
        return (dir / ("plate." + std::to_string(frame) + ".exr")).string();
    }
    std::vector<std::string> convert(std::vector<std::string> output,
                                     std::vector<std::string> range = {}) const {
        std::vector<std::string> args{"convert", "--input", (dir / "plate.%d.exr").string(),
                                      "--src",   "ACEScg",  "--progress-fd",
                                      "3"};
        args.insert(args.end(), range.begin(), range.end());
        args.insert(args.end(), output.begin(), output.end());
        return args;
    }
    // The YUV of frames 1..last, as a run over just those frames writes it.
    std::string yuvOfFirst(int last) const {
        ProcessOptions options;
        options.extraPipe = true;
        const ProcessResult r = runHuecast(
            convert({"--out-yuv", "-"}, {"--first", "1", "--last", std::to_string(last)}), options);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    TempDir dir;
};

TEST_F(Pipeline, BadFrameRightAfterAGoodOne) {
    writeFrames(3);
    test::writeText(framePath(2), "not an image");
    ProcessOptions options;
    options.extraPipe = true;

    const ProcessResult yuv = runHuecast(convert({"--out-yuv", "-"}), options);
    EXPECT_EQ(yuv.status, 3);
    EXPECT_EQ(yuv.err, errorLine("input_error", "Cannot open the image."));
    EXPECT_EQ(yuv.extra, progressLines(1, 3));
    EXPECT_EQ(yuv.out, yuvOfFirst(1));

    const ProcessResult exr = runHuecast(convert({"--out-float", (dir / "out").string()}), options);
    EXPECT_EQ(exr.status, 3);
    EXPECT_EQ(exr.err, errorLine("input_error", "Cannot open the image."));
    EXPECT_EQ(exr.extra, progressLines(1, 3));
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"frame.1.exr"});
}

TEST_F(Pipeline, FrameVanishesWhileEarlierFramesAreInFlight) {
    writeFrames(5);
    const std::string whole = yuvOfFirst(3);
    ProcessOptions options;
    options.extraPipe = true;
    // Frame 1's output fills the pipe and blocks; frames 2 and 3 are read or converted by
    // then, and frame 4 is not opened before frame 1 is written.
    options.whenStdoutFull = [&] { fs::remove(framePath(4)); };
    const ProcessResult r = runHuecast(convert({"--out-yuv", "-"}), options);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, errorLine("input_error", "Cannot open the image."));
    EXPECT_EQ(r.extra, progressLines(3, 5));
    EXPECT_EQ(r.out, whole);
}

// Runs a shell script with the binary's path in $HUECAST and the test directory as its working
// directory; returns its exit status.
int runShell(const fs::path& directory, const std::string& script) {
    ProcessOptions options;
    options.workingDirectory = directory.string();
    options.environment = {"HUECAST=" + test::huecastBinary()};
    return test::runProgram({"bash", "-c", script}, options).status;
}

TEST_F(Pipeline, StandardOutputReaderClosesAfterTheFirstFrame) {
    writeFrames(4);
    const std::string first = yuvOfFirst(1);
    // The reader takes exactly one frame and goes; the next write then fails.
    ASSERT_EQ(runShell(dir.path(), "\"$HUECAST\" convert --input plate.%d.exr --src ACEScg "
                                   "--out-yuv - --progress-fd 3 3>progress 2>err | head -c " +
                                       std::to_string(first.size()) +
                                       " >out; echo ${PIPESTATUS[0]} >status"),
              0);
    EXPECT_EQ(test::readBytes((dir / "status").string()), "3\n");
    EXPECT_EQ(test::readBytes((dir / "err").string()),
              errorLine("output_error", "Cannot write the output."));
    EXPECT_EQ(test::readBytes((dir / "progress").string()), progressLines(1, 4));
    EXPECT_EQ(test::readBytes((dir / "out").string()), first);
}

// The run is stopped at the second write into frame 5's temporary file and sent SIGTERM: frames
// 1 to 4 stay complete with their progress lines, and the half-written frame leaves nothing,
// whether its file is unnamed or has a hidden name that the signal handler must remove.
TEST_F(Pipeline, SigtermMidRunLeavesOnlyCompleteFramesInOrder) {
    if (test::faultInjector().empty())
        GTEST_SKIP() << "sanitizer builds have no fault injector to stop the run mid-write";
    writeFrames(8);
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        const fs::path out = dir / (named ? "named" : "unnamed");
        fs::create_directory(out);
        std::vector<std::string> environment = test::injectedFault("stop", "write", out, 5, 2);
        if (named)
            environment.push_back("HUECAST_INJECT_NO_TMPFILE=1");
        const fs::path err = out.string() + ".err";
        const fs::path progress = out.string() + ".progress";
        test::BackgroundRun run(convert({"--out-float", out.string()}), environment, err, progress);
        ASSERT_TRUE(run.waitUntilStopped()) << "the run ended without being stopped mid-write";
        // Frames 1 to 4 in place and frame 5 half-written: under a hidden name, or unnamed.
        EXPECT_EQ(namesIn(out).size(), named ? 5u : 4u);
        run.signal(SIGTERM); // handled once the run goes on
        run.signal(SIGCONT);
        const int status = run.wait();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(test::readBytes(err.string()), "");
        EXPECT_EQ(test::readBytes(progress.string()), progressLines(4, 8));
        const std::vector<std::string> names{"frame.1.exr", "frame.2.exr", "frame.3.exr",
                                             "frame.4.exr"};
        ASSERT_EQ(namesIn(out), names);
        for (const std::string& name : names) {
            auto in = OIIO::ImageInput::open((out / name).string());
            ASSERT_TRUE(in) << name;
            std::vector<float> pixels(400 * 300 * 3);
            EXPECT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, pixels.data())) << name;
        }
    }
}

} // namespace
} // namespace huecast
