// Convert overlaps consecutive frames; from outside it must look exactly like one frame at a
// time: output and progress of every frame before a failure, in order, then the one error line.
// Each case is compared with a run over the good frames alone, which is what the
// one-at-a-time loop produces before it meets the failure.
#include "Fixtures.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace huecast {
namespace {

namespace fs = std::filesystem;
using test::errorLine;
using test::namesIn;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;

std::string progressLines(int done, int total) {
    std::string lines;
    for (int frame = 1; frame <= done; ++frame)
        lines += "{\"frame\":" + std::to_string(frame) + ",\"of\":" + std::to_string(total) + "}\n";
    return lines;
}

class Pipeline : public testing::Test {
protected:
    // plate.1.exr .. plate.N.exr of noise, each frame's YUV larger than a pipe's buffer.
    void writeFrames(int count, int width = 400, int height = 300) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        for (int frame = 1; frame <= count; ++frame)
            test::writeImage(framePath(frame), test::rgbSpec(width, height, OIIO::TypeDesc::HALF),
                             [&](int, int, int) { return value(rng); });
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
    const std::string command = "cd '" + directory.string() + "' && HUECAST='" +
                                test::huecastBinary() + "' bash -c '" + script + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

TEST_F(Pipeline, SigtermMidRunLeavesOnlyCompleteFramesInOrder) {
    writeFrames(12, 1280, 720);
    ASSERT_EQ(runShell(dir.path(),
                       "\"$HUECAST\" convert --input plate.%d.exr --src ACEScg --out-float out "
                       "--progress-fd 3 3>progress 2>err & pid=$!; "
                       "for i in $(seq 600); do [[ -s progress ]] && break; sleep 0.05; done; "
                       "kill -TERM $pid; wait $pid; echo $? >status"),
              0);
    EXPECT_EQ(test::readBytes((dir / "status").string()), "143\n"); // ended by the signal
    EXPECT_EQ(test::readBytes((dir / "err").string()), "");
    const std::string progress = test::readBytes((dir / "progress").string());
    const auto reported = static_cast<int>(std::count(progress.begin(), progress.end(), '\n'));
    ASSERT_GE(reported, 1);
    ASSERT_LT(reported, 12) << "the run ended before the signal";
    EXPECT_EQ(progress, progressLines(reported, 12));
    // Frames 1..reported are complete; the frame after them may have been named just before
    // the signal, its progress line not yet written. Nothing else, no temporary file.
    const std::vector<std::string> names = namesIn(dir / "out");
    ASSERT_GE(names.size(), static_cast<size_t>(reported));
    ASSERT_LE(names.size(), static_cast<size_t>(reported + 1));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string name = "frame." + std::to_string(i + 1) + ".exr";
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        auto in = OIIO::ImageInput::open((dir / "out" / name).string());
        ASSERT_TRUE(in) << name;
        std::vector<float> pixels(1280 * 720 * 3);
        EXPECT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, pixels.data())) << name;
    }
}

} // namespace
} // namespace huecast
