// probe --inputs-from: every line of the list answered, in order, with exactly the bytes a probe
// of that line alone writes; the status of the first failure; the run's own failures on standard
// error; and a caller that keeps the run open and sends one input at a time.
#include "Blackbox.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "PipedRun.h"
#include "RunProcess.h"
#include "TempDir.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::errorLine;
using test::ProcessOptions;
using test::ProcessResult;
using test::rgbSpec;
using test::runHuecast;
using test::TempDir;
using TD = OIIO::TypeDesc;

// Generous: an answer takes milliseconds, the first one also the start-up.
constexpr std::chrono::seconds answerTimeLimit{60};

const std::string listError = errorLine("input_error", "Cannot read the input list.");

// What a probe of input alone answers: its one line, on standard output or standard error.
struct SingleAnswer {
    std::string line;
    int status = 0;
};

SingleAnswer probeAlone(const std::string& input, const std::vector<std::string>& extra) {
    std::vector<std::string> args{"probe", input, "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProcessResult r = runHuecast(args);
    EXPECT_EQ(r.signal, 0) << input;
    // Exactly one line, on the stream the status calls for.
    EXPECT_EQ(r.status == 0 ? r.err : r.out, "") << input;
    return {r.status == 0 ? r.out : r.err, r.status};
}

// Inputs of every kind a list may hold, as lines.
std::vector<std::string> mixedInputs(const TempDir& dir) {
    const auto path = [&](const std::string& name) { return (dir / name).string(); };
    test::writeImage(path("half.exr"), rgbSpec(8, 6));
    test::writeImage(path("bytes.tif"), rgbSpec(8, 6, TD::UINT8));
    test::writeImage(path("bytes.png"), rgbSpec(8, 6, TD::UINT8, {"R", "G", "B", "A"}));
    test::writeImage(path("words.dpx"), rgbSpec(8, 6, TD::UINT16));
    test::writeImage(path("photo.jpg"), rgbSpec(8, 6, TD::UINT8));
    test::writeImage(path("light.hdr"), rgbSpec(8, 6, TD::FLOAT));
    test::writePixels(path("acescg.exr"), test::noise(4, 4, 7), TD::HALF, "lin_ap1_scene");
    test::writeNoiseSequence(
        dir / "seq",
        {.pattern = "plate.%04d.exr", .first = 1001, .count = 3, .width = 4, .height = 4});
    test::writeNoiseSequence(dir / "gap",
                             {.pattern = "g.%d.exr", .count = 4, .width = 4, .height = 4});
    fs::remove(dir / "gap/g.3.exr");
    test::writeNoiseSequence(dir / "names", {.pattern = "plate \xc3\xa9t\xc3\xa9 %02d.tif",
                                             .first = 1001,
                                             .count = 2,
                                             .width = 4,
                                             .height = 4,
                                             .type = TD::UINT8});
    test::writeImage(path("names/shot \xc3\xbc 1.exr"), rgbSpec(4, 4));
    const std::string whole = test::readBytes(path("half.exr"));
    test::writeText(path("damaged.exr"), whole.substr(0, whole.size() / 2));
    test::writeText(path("garbage.tif"), "not an image\n");
    fs::create_directory(dir / "folder");
    return {
        path("half.exr"),
        path("bytes.tif"),
        path("bytes.png"),
        path("words.dpx"),
        path("photo.jpg"),
        path("light.hdr"),
        path("acescg.exr"),
        path("seq/plate.%04d.exr"),
        path("gap/g.%d.exr"),
        path("names/plate \xc3\xa9t\xc3\xa9 %02d.tif"),
        path("names/shot \xc3\xbc 1.exr"),
        path("missing.exr"),
        path("nothing.%d.exr"),
        path("folder"),
        path("damaged.exr"),
        path("garbage.tif"),
        "",
        path("two.%d.%d.exr"),
        "--json",
        path("half.exr") + "\r",
        path("half.exr"),
        // The last line of the list, which has no newline.
        path("seq/plate.%04d.exr"),
    };
}

TEST(ProbeListBlackbox, EveryAnswerIsTheSingleProbeLine) {
    TempDir dir;
    const std::vector<std::string> inputs = mixedInputs(dir);
    const std::string list = test::joined(inputs, "\n");
    ASSERT_NE(list.back(), '\n');
    test::writeText((dir / "list.txt").string(), list);

    // The list from a file without a range, and from standard input with one, which single
    // files refuse and sequences narrow.
    const struct {
        const char* name;
        std::vector<std::string> range;
        bool fromStandardInput;
    } runs[] = {
        {"all frames, from a file", {}, false},
        {"frames 1001 to 1002, from standard input", {"--first", "1001", "--last", "1002"}, true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::string expected;
        int firstFailure = 0;
        std::vector<int> statuses;
        for (const std::string& input : inputs) {
            const SingleAnswer single = probeAlone(input, run.range);
            expected += single.line;
            statuses.push_back(single.status);
            if (firstFailure == 0)
                firstFailure = single.status;
        }
        // The list holds successes and failures of more than one status.
        EXPECT_EQ(statuses.front(), run.range.empty() ? 0 : 2);
        EXPECT_NE(std::count(statuses.begin(), statuses.end(), 0), 0);
        EXPECT_NE(std::count(statuses.begin(), statuses.end(), 3), 0);

        std::vector<std::string> args{"probe", "--inputs-from",
                                      run.fromStandardInput ? "-" : (dir / "list.txt").string(),
                                      "--json"};
        args.insert(args.end(), run.range.begin(), run.range.end());
        ProcessOptions options;
        if (run.fromStandardInput)
            options.input = list;
        const ProcessResult r = runHuecast(args, options);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, firstFailure);
        EXPECT_EQ(r.out, expected);
    }
}

// Inputs that give different answers, each before and after the others: nothing one input
// leaves behind (a hint, a layer, a frame range, an error) shows in another's answer.
TEST(ProbeListBlackbox, SameInputSameAnswerWhateverCameBefore) {
    TempDir dir;
    const std::vector<std::string> all = mixedInputs(dir);
    const std::vector<std::string> inputs{all[6], all[8], all[14], all[0], all[9], all[11]};
    std::vector<std::string> list = inputs;
    list.insert(list.end(), inputs.rbegin(), inputs.rend());
    test::writeText((dir / "list.txt").string(), test::joined(list, "\n") + "\n");
    const ProcessResult r =
        runHuecast({"probe", "--inputs-from", (dir / "list.txt").string(), "--json"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> answers;
    for (size_t start = 0; start < r.out.size();) {
        const size_t end = r.out.find('\n', start) + 1;
        answers.push_back(r.out.substr(start, end - start));
        start = end;
    }
    ASSERT_EQ(answers.size(), list.size());
    const size_t n = inputs.size();
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(inputs[i]);
        EXPECT_EQ(answers[i], answers[2 * n - 1 - i]);
        // The inputs answer differently, so equal answers are not a matter of course.
        if (i > 0) {
            EXPECT_NE(answers[i], answers[i - 1]);
        }
    }
}

// No command-line word holds a NUL byte: a line with one names no file, not the file its bytes
// before the NUL name.
TEST(ProbeListBlackbox, LineWithNulByteNamesNoFile) {
    TempDir dir;
    const std::string image = (dir / "a.exr").string();
    test::writeImage(image, rgbSpec(2, 2));
    ProcessOptions options;
    options.input = image + std::string(1, '\0') + "x\n" + image + "\n";
    const ProcessResult r = runHuecast({"probe", "--inputs-from", "-", "--json"}, options);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              errorLine("input_error", "Cannot open the input file.") + probeAlone(image, {}).line);
}

// A caller keeps the run open: it sends one input, reads its answer, then sends the next.
TEST(ProbeListBlackbox, StaysOpenAndAnswersEachInputAtOnce) {
    TempDir dir;
    const std::vector<std::string> all = mixedInputs(dir);
    const std::vector<std::string> inputs{all[0], all[11], all[7], "", all[1]};
    std::vector<SingleAnswer> singles;
    for (const std::string& input : inputs)
        singles.push_back(probeAlone(input, {}));

    test::PipedRun run({"probe", "--inputs-from", "-", "--json"});
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i]);
        ASSERT_TRUE(run.send(inputs[i] + "\n"));
        // The answer comes while the list is still open: the run waits for no more input.
        const std::optional<std::string> answer = run.readLine(answerTimeLimit);
        ASSERT_FALSE(run.timedOut()) << "no answer within the time limit";
        ASSERT_TRUE(answer.has_value()) << "the output ended";
        EXPECT_EQ(*answer, singles[i].line);
    }
    const test::PipedRun::Ending ending = run.finish(answerTimeLimit);
    EXPECT_FALSE(run.timedOut());
    EXPECT_EQ(ending.restOfOutput, "");
    EXPECT_EQ(ending.err, "");
    EXPECT_EQ(ending.status, singles[1].status);
    EXPECT_EQ(ending.status, 3);
}

// Failures of the run itself: one line on standard error, as for any run.
TEST(ProbeListBlackbox, RunFailuresEndWithOneErrorLine) {
    TempDir dir;
    test::writeImage((dir / "a.exr").string(), rgbSpec(2, 2));
    const std::string list = (dir / "list.txt").string();
    test::writeText(list, (dir / "a.exr").string() + "\n" + (dir / "a.exr").string() + "\n");
    const std::vector<std::string> withList{"probe", "--inputs-from", list, "--json"};

    ProcessResult r = runHuecast(withList);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.err, "");
    ASSERT_EQ(r.out, probeAlone((dir / "a.exr").string(), {}).line +
                         probeAlone((dir / "a.exr").string(), {}).line);

    for (const std::string& unreadable : {(dir / "missing.txt").string(), dir.path().string()}) {
        SCOPED_TRACE(unreadable);
        r = runHuecast({"probe", "--inputs-from", unreadable, "--json"});
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, listError);
        EXPECT_EQ(r.out, "");
    }

    test::expectOutputErrorWhenStdoutIsLost(withList);

    // An empty list has nothing to answer.
    ProcessOptions empty;
    r = runHuecast({"probe", "--inputs-from", "-", "--json"}, empty);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

} // namespace
} // namespace huecast
