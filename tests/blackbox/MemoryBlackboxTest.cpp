// Runs under a memory allowance: a cgroup limit made for the run, or a resource limit. A run must
// fit what it holds to the allowance and end with its error line, never be killed by the kernel.
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"
#include "TestCgroup.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace huecast {
namespace {

namespace fs = std::filesystem;
using test::errorLine;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;
using test::TestCgroup;

constexpr uint64_t mib = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// What a run wrote: standard output, then every OpenEXR file it made (time stamp blanked).
std::string written(const ProcessResult& result, const fs::path& output) {
    std::string all = result.out;
    for (const std::string& name : test::namesIn(output))
        all += name + "\n" + test::exrBytes((output / name).string());
    return all;
}

// Six half-float 3840x2160 plates of noise: one frame read and converted takes about 150 MB, three
// in flight about 400 MB. The Raw view costs little time; what a view that computes adds, a few
// rows of scratch a thread, is allowed for with the threads' other buffers.
class FourKSequence : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (sanitized)
            return;
        plates = std::make_unique<TempDir>();
        const test::NoiseSequence sequence{.pattern = "plate.%04d.exr",
                                           .first = 1,
                                           .count = 1,
                                           .width = 3840,
                                           .height = 2160,
                                           .type = OIIO::TypeDesc::HALF,
                                           .high = 1.5f};
        for (int frame = 1; frame <= 6; ++frame) {
            test::NoiseSequence one = sequence;
            one.first = frame;
            one.seed = static_cast<unsigned>(frame);
            test::writeNoiseSequence(plates->path(), one);
        }
    }
    static void TearDownTestSuite() { plates.reset(); }

    void SetUp() override {
        if (sanitized)
            GTEST_SKIP()
                << "a sanitizer's runtime holds memory of its own that no limit allows for";
    }

    // A convert of the plates into output (a directory for OpenEXR, unused for YUV), inside group,
    // on cpus of this machine's CPUs (0: all). whenStdoutFull runs while the YUV stream waits for
    // its reader.
    ProcessResult convert(bool toExr, const fs::path& output, const TestCgroup& group,
                          unsigned cpus, std::function<void()> whenStdoutFull = {}) const {
        std::vector<std::string> args{
            "convert", "--input", (plates->path() / "plate.%04d.exr").string(), "--src", "ACEScg",
            "--view",  "Raw"};
        if (toExr)
            args.insert(args.end(), {"--out-float", output.string()});
        else
            args.insert(args.end(), {"--out-yuv", "-"});
        ProcessOptions options;
        options.cgroupProcesses = group.processesFile();
        options.cpus = cpus;
        options.timeLimit = std::chrono::minutes(5);
        options.whenStdoutFull = std::move(whenStdoutFull);
        return runHuecast(args, options);
    }

    static std::unique_ptr<TempDir> plates;
};

std::unique_ptr<TempDir> FourKSequence::plates;

// On two CPUs, two frames in flight do not fit 224 MiB and one does: the run holds one at a time
// and writes the same bytes as a run without a limit, which held more than that. On all of this
// machine's CPUs the threads' buffers beside a frame grow with their number (a few MiB each for
// the OpenEXR writer), so there a run under a limit may also end with its line instead; it is
// never killed. How far frames overlap on their own depends on the scheduler, so the unlimited
// YUV run is made to back up: its reader waits until the frames behind the blocked writer (one
// converted, one read ahead) are in memory.
TEST_F(FourKSequence, CompletesUnderALimitWhereOneFrameInFlightFits) {
    constexpr uint64_t limit = 224 * mib;
    const struct {
        unsigned cpus; // 0: all
        uint64_t limit;
        bool mayRefuse;
    } runs[] = {{2, limit, false}, {0, limit, true}, {0, 256 * mib, true}};
    for (const bool toExr : {false, true}) {
        SCOPED_TRACE(toExr ? "to OpenEXR" : "to YUV");
        const TempDir out;
        const TestCgroup free("memory");
        if (!free.made())
            GTEST_SKIP() << free.why();
        const auto backedUp = [&free] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (free.currentMemory().value_or(0) <= limit &&
                   std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        };
        const ProcessResult unlimited =
            convert(toExr, out / "free", free, 2, toExr ? std::function<void()>() : backedUp);
        ASSERT_EQ(unlimited.status, 0) << unlimited.err;
        EXPECT_GT(free.peakMemory().value_or(0), limit) << "the unlimited run fits the limit";
        const std::string expected = written(unlimited, out / "free");

        for (const auto& run : runs) {
            SCOPED_TRACE((run.cpus ? std::to_string(run.cpus) : "all") + " CPUs, " +
                         std::to_string(run.limit / mib) + " MiB");
            const TestCgroup tight("memory");
            ASSERT_TRUE(tight.made() && tight.limitMemory(run.limit)) << tight.why();
            const fs::path into =
                out / ("tight-" + std::to_string(run.cpus) + "-" + std::to_string(run.limit / mib));
            // Held up the same way, until the run can go no further: whatever it reads ahead is
            // in memory then.
            const auto heldUp = [&tight] {
                EXPECT_TRUE(tight.waitUntilIdle(std::chrono::steady_clock::now() +
                                                std::chrono::seconds(60)))
                    << "the run never came to rest behind its blocked writer";
            };
            const ProcessResult limited =
                convert(toExr, into, tight, run.cpus, toExr ? std::function<void()>() : heldUp);
            EXPECT_EQ(limited.signal, 0) << "killed";
            EXPECT_LE(tight.peakMemory().value_or(0), run.limit);
            if (run.mayRefuse && limited.status == 3) {
                EXPECT_EQ(limited.err, errorLine("input_error", "Cannot allocate the image."));
                EXPECT_EQ(limited.out, "");
                EXPECT_TRUE(test::namesIn(into).empty());
                continue;
            }
            EXPECT_EQ(limited.status, 0) << limited.err;
            EXPECT_EQ(limited.err, "");
            EXPECT_TRUE(written(limited, into) == expected)
                << "the output differs from the unlimited run's";
        }
    }
}

// Not even one frame fits 128 MiB: exactly one error line, no output, and never a kill.
TEST_F(FourKSequence, EndsWithItsLineWhereNotOneFrameFits) {
    for (const bool toExr : {false, true}) {
        SCOPED_TRACE(toExr ? "to OpenEXR" : "to YUV");
        const TempDir out;
        const TestCgroup tight("memory");
        if (!tight.made())
            GTEST_SKIP() << tight.why();
        ASSERT_TRUE(tight.limitMemory(128 * mib));
        const ProcessResult result = convert(toExr, out.path(), tight, 0);
        EXPECT_EQ(result.signal, 0) << "killed";
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err, errorLine("input_error", "Cannot allocate the image."));
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(test::namesIn(out.path()).empty());
    }
}

// Frames beyond what the process may take end the run before their memory is taken: a size on
// the command line is refused before any work as an input that cannot be allocated (the same line
// runs where more memory is free), a frame read from a file with "Cannot allocate the image.",
// each with its one line and little memory held; a frame that fits but never arrives
// costs only what arrived. Some cases run under a data limit of 2 GiB, to fit any machine.
TEST(MemoryBlackbox, HugeFramesEndWithOneLineAndLittleMemory) {
    const TempDir dir;
    const std::string far = "1000000000x700000000";
    OIIO::ImageSpec vast = test::rgbSpec(2, 2);
    vast.full_width = 1000000000;
    vast.full_height = 700000000;
    test::writeImage((dir / "vast.exr").string(), vast);
    test::writeImage((dir / "small.exr").string(), test::rgbSpec(16, 8));
    const std::string small = (dir / "small.exr").string();
    const std::string stdinTooLarge = errorLine("input_error", "Cannot allocate the input frame.");
    const std::string sizeTooLarge = errorLine("input_error", "Cannot allocate the image.");
    const uint64_t twoGiB = 2048 * mib;
    const struct {
        std::vector<std::string> args;
        uint64_t dataLimit; // 0: none
        std::string line;
        int status;
    } cases[] = {
        {{"--input", (dir / "vast.exr").string()},
         0,
         errorLine("input_error", "Cannot allocate the image."),
         3},
        {{"--input", small, "--size", far}, 0, sizeTooLarge, 3},
        {{"--stdin-float", far, "--frames", "1"}, 0, stdinTooLarge, 3},
        {{"--stdin-float", "40000x40000", "--frames", "1"}, twoGiB, stdinTooLarge, 3},
        {{"--input", small, "--size", "30000x30000"}, twoGiB, sizeTooLarge, 3},
        {{"--input", small, "--size", "100000x100000"}, twoGiB, sizeTooLarge, 3},
        {{"--stdin-float", "8000x8000", "--frames", "1"},
         twoGiB,
         errorLine("input_error", "The float frame is incomplete."),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        // A sanitizer's runtime maps more than a data limit allows, and holds memory of its own.
        if (sanitized && c.dataLimit != 0)
            continue;
        std::vector<std::string> args{"convert", "--src", "ACEScg", "--out-yuv", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessOptions options;
        if (c.dataLimit != 0)
            options.resourceLimits = {{RLIMIT_DATA, c.dataLimit}};
        const ProcessResult result = runHuecast(args, options);
        EXPECT_EQ(result.err, c.line);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.out, "");
        if (!sanitized) {
            EXPECT_LT(result.peakResidentKiB, 200 * 1024) << "KiB resident at the most";
        }
    }
}

// A probe holds one input at a time: a list a hundred times longer needs no more memory, and
// runs to its end under a limit.
TEST(MemoryBlackbox, ProbeListStaysFlatUnderALimit) {
    if (sanitized)
        GTEST_SKIP() << "a sanitizer's runtime holds memory of its own that no limit allows for";
    const TempDir dir;
    test::writeNoiseSequence(dir.path(), {.pattern = "plate.%04d.exr", .count = 4});
    test::writeImage((dir / "still.exr").string(), test::rgbSpec(640, 360));
    const auto peakFor = [&](int lines) -> uint64_t {
        std::string list;
        for (int i = 0; i < lines; ++i)
            list += (dir / (i % 2 ? "still.exr" : "plate.%04d.exr")).string() + "\n";
        const TestCgroup group("memory");
        if (!group.made() || !group.limitMemory(192 * mib))
            return 0;
        ProcessOptions options;
        options.input = list;
        options.cgroupProcesses = group.processesFile();
        const ProcessResult result = runHuecast({"probe", "--inputs-from", "-", "--json"}, options);
        EXPECT_EQ(result.signal, 0) << "killed";
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), lines);
        return group.peakMemory().value_or(0);
    };
    const uint64_t few = peakFor(40);
    if (few == 0)
        GTEST_SKIP() << TestCgroup("memory").why();
    const uint64_t many = peakFor(4000);
    EXPECT_LT(many, few + 4 * mib) << "bytes at the most, against " << few << " for 40 inputs";
}

} // namespace
} // namespace huecast
