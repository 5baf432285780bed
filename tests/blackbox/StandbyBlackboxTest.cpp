// --standby: a job handed to a waiting spare writes the same bytes, lines, files and status as
// the same job started on its own; a spare that gets no job, a line that is no job, or a signal
// ends quietly or with its one line; waiting costs no CPU; and the job obeys the memory limit of
// when it starts, not of when the spare did.
#include "ChildProcess.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"
#include "TestCgroup.h"

#include "cli/UnknownCommand.h"
#include "core/JsonQuote.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::ChildProcess;
using test::ChildSpec;
using test::Clock;
using test::errorLine;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;
using test::TestCgroup;
using test::Wire;

constexpr uint64_t mib = 1024 * 1024;

std::string jobLine(const std::vector<std::string>& args) {
    std::string line = "[";
    for (const std::string& word : args)
        line += (line.size() > 1 ? "," : "") + jsonQuote(word);
    return line + "]\n";
}

// Every file below directory with its bytes; OpenEXR files without their time stamp.
std::map<std::string, std::string> filesIn(const fs::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), directory).string()] =
                entry.path().extension() == ".exr" ? test::exrBytes(entry.path().string())
                                                   : test::readBytes(entry.path().string());
    return files;
}

// Inputs shared by the jobs; each run writes into a working directory of its own.
class StandbyJobs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        inputs = std::make_unique<TempDir>();
        test::writeNoiseSequence(
            inputs->path(),
            {.pattern = "plate.%04d.exr", .first = 1, .count = 2, .width = 64, .height = 36});
        // A name that needs escapes in the job's line.
        test::writeImage(path("a \"quoted\" \\ name é.exr"), test::rgbSpec(16, 8));
        // The image library names a PNG's colour space through its own colour configuration,
        // which a spare readies from the environment ahead of the job.
        test::writeImage(path("hinted.png"), test::rgbSpec(16, 8, OIIO::TypeDesc::UINT8));
    }
    static void TearDownTestSuite() { inputs.reset(); }
    static std::string path(const std::string& name) { return (*inputs / name).string(); }

    struct Run {
        ProcessResult result;
        std::map<std::string, std::string> files;
    };
    static Run run(const std::vector<std::string>& args, const std::string& input,
                   const std::vector<std::string>& environment, bool spare) {
        const TempDir work;
        ProcessOptions options;
        options.environment = environment;
        options.input = spare ? jobLine(args) + input : input;
        options.extraPipe = true;
        options.workingDirectory = work.path().string();
        Run r{runHuecast(spare ? std::vector<std::string>{"--standby"} : args, options), {}};
        r.files = filesIn(work.path());
        return r;
    }

    static std::unique_ptr<TempDir> inputs;
};

std::unique_ptr<TempDir> StandbyJobs::inputs;

TEST_F(StandbyJobs, MatchCold) {
    const std::string sequence = path("plate.%04d.exr");
    // Two 8x4 frames of planar float RGB.
    std::string frames(2 * 8 * 4 * 3 * sizeof(float), '\0');
    for (size_t i = 0; i < frames.size() / sizeof(float); ++i) {
        const float value = static_cast<float>(i % 97) / 96.0f;
        std::memcpy(frames.data() + i * sizeof(float), &value, sizeof value);
    }
    // The noise plates carry no colour-space hint.
    const std::vector<std::string> yuv{"convert",   "--input", sequence,        "--src", "ACEScg",
                                       "--out-yuv", "-",       "--progress-fd", "3"};
    const auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::vector<std::string> environment{};
    } jobs[] = {
        {"probe of a file", {"probe", path("plate.0001.exr"), "--json"}, "", 0},
        {"probe of a quoted name", {"probe", path("a \"quoted\" \\ name é.exr"), "--json"}, "", 0},
        {"probe of a sequence",
         {"probe", sequence, "--json", "--first", "1", "--last", "2"},
         "",
         0},
        {"probe of a list",
         {"probe", "--inputs-from", "-", "--json"},
         sequence + "\n" + path("missing.exr") + "\n" + path("plate.0002.exr") + "\n",
         3},
        {"probe of a hinted file", {"probe", path("hinted.png"), "--json"}, "", 0},
        {"probe of a hinted file, the image library's configuration another",
         {"probe", path("hinted.png"), "--json"},
         "",
         0,
         {"OCIO=ocio://studio-config-latest"}},
        {"probe of a hinted file, the image library's configuration missing",
         {"probe", path("hinted.png"), "--json"},
         "",
         0,
         {"OCIO=" + path("missing.ocio")}},
        {"convert of a hinted file, the image library's configuration missing",
         {"convert", "--input", path("hinted.png"), "--out-yuv", "-"},
         "",
         0,
         {"OCIO=" + path("missing.ocio")}},
        {"config", {"config", "--json"}, "", 0},
        {"config with its own", {"config", "--json", "--config", "ocio://cg-config-latest"}, "", 0},
        {"config check", {"config", "--json", "--check", "--colorspace", "ACEScg"}, "", 0},
        {"version", {"--version"}, "", 0},
        {"YUV 8-bit", yuv, "", 0},
        {"YUV 10-bit", with(yuv, {"--yuv-format", "yuv420p10le"}), "", 0},
        {"YUV with its own display and view",
         with(yuv,
              {"--display", "Rec.2100-PQ - Display", "--view", "ACES 2.0 - HDR 1000 nits (P3 D65)",
               "--yuv-format", "p010le", "--size", "32x18"}),
         "", 0},
        {"YUV 8-bit preview", with(yuv, {"--precision", "preview"}), "", 0},
        {"raw RGB frames converted to a colour space",
         {"convert", "--input", sequence, "--src", "ACEScg", "--to-colorspace", "ACES2065-1",
          "--out-rgb", "-", "--progress-fd", "3"},
         "",
         0},
        {"raw 8-bit RGB frames, a preview",
         {"convert", "--input", sequence, "--src", "ACEScg", "--out-rgb", "-", "--rgb-format",
          "rgb24", "--precision", "preview"},
         "",
         0},
        {"OpenEXR files",
         {"convert", "--input", sequence, "--src", "ACEScg", "--out-float", "out", "--progress-fd",
          "3"},
         "",
         0},
        {"OpenEXR files, a preview of its own size and display",
         {"convert", "--input", sequence, "--src", "ACEScg", "--out-float", "out", "--progress-fd",
          "3", "--precision", "preview", "--lut-size", "17", "--display", "Rec.2100-PQ - Display"},
         "",
         0},
        {"standard-input frames",
         {"convert", "--stdin-float", "8x4", "--frames", "2", "--src", "ACEScg", "--out-yuv", "-",
          "--progress-fd", "3"},
         frames,
         0},
        {"inspect of a sequence",
         {"inspect", sequence, "--json", "--src", "ACEScg", "--at", "3,2", "--display-histogram",
          "--progress-fd", "3"},
         "",
         0},
        {"inspect failing a check",
         {"inspect", sequence, "--json", "--src", "ACEScg", "--fail-on", "constant,missing",
          "--first", "0", "--last", "2"},
         "",
         1},
        {"compare with its maps",
         {"compare", sequence, sequence, "--json", "--src", "ACEScg", "--out-map", "maps",
          "--progress-fd", "3"},
         "",
         0},
        {"bad arguments", {"convert", "--input", sequence}, "", 2},
        {"bad arguments in detail", {"convert", "--error-detail", "--input", sequence}, "", 2},
        {"input error", {"probe", path("missing.exr"), "--json", "--error-detail"}, "", 3},
        {"colour error", {"config", "--json", "--config", path("missing.ocio")}, "", 4},
        {"unknown source",
         {"convert", "--stdin-float", "8x4", "--frames", "1", "--out-yuv", "-"},
         frames,
         5},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.name);
        const Run cold = run(job.args, job.input, job.environment, false);
        const Run spare = run(job.args, job.input, job.environment, true);
        EXPECT_EQ(cold.result.status, job.status) << cold.result.err;
        EXPECT_EQ(spare.result.status, cold.result.status);
        EXPECT_EQ(spare.result.signal, 0);
        EXPECT_TRUE(spare.result.out == cold.result.out) << "standard output differs";
        EXPECT_EQ(spare.result.err, cold.result.err);
        EXPECT_EQ(spare.result.extra, cold.result.extra) << "progress lines";
        EXPECT_TRUE(spare.files == cold.files) << "files differ";
    }
}

// What a spare does without a job.
TEST(Standby, EndsQuietlyOrWithItsLineWithoutAJob) {
    const std::string notAJob =
        errorLine("bad_arguments", "Specify the job as a JSON array of strings.");
    const struct {
        std::string input;
        int status;
        std::string err;
    } cases[] = {
        {"", 0, ""},
        {"\n", 2, notAJob},
        {"[]\n", 2, notAJob},
        {"[\"--version\"\n", 2, notAJob},
        {"[\"--version\",]\n", 2, notAJob},
        {"[\"--version\"] x\n", 2, notAJob},
        {"{\"args\":[\"--version\"]}\n", 2, notAJob},
        {"[\"--version\", 1]\n", 2, notAJob},
        {"[\"probe\", \"a\\u0000b\", \"--json\"]\n", 2, notAJob},
        {"[\"--standby\"]\n", 2, notAJob},
        // The job's own --error-detail details the job's refusal.
        {"[\"--error-detail\", \"--standby\"]\n", 2,
         notAJob.substr(0, notAJob.size() - 2) + ",\"detail\":{\"option\":\"--standby\"}}\n"},
        {"[\"--version\", \"--standby\"]\n", 2, errorLine("bad_arguments", "Use --version alone.")},
        // The words are the job's, escapes and all: a word it does not know is refused as such.
        {"[\"\\u0070robe\"]\n", 2, errorLine("bad_arguments", "Specify an input file.")},
        {"[\"pr\\ud83d\\ude00obe\"]\n", 2, std::string(unknownCommand(commandTable()).line)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ProcessOptions options;
        options.input = c.input;
        const ProcessResult r = runHuecast({"--standby"}, options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // The spare's own --error-detail details its refusal of the line.
    ProcessOptions options;
    options.input = "[1]\n";
    const ProcessResult detailed = runHuecast({"--standby", "--error-detail"}, options);
    EXPECT_EQ(detailed.status, 2);
    EXPECT_EQ(detailed.err, notAJob.substr(0, notAJob.size() - 2) +
                                ",\"detail\":{\"option\":\"--standby\",\"value\":\"[1]\"}}\n");
    EXPECT_EQ(runHuecast({"--standby", "probe"}).err,
              errorLine("bad_arguments", "Use --standby alone."));
}

// What the scheduler says of a thread (/proc/PID/task/TID/schedstat): how long it ran, how long
// it waited for a CPU while it could have run, in nanoseconds, and how many times it got one.
struct ThreadTimes {
    long long ran = 0;
    long long waited = 0;
    long long turns = 0;
};

// The spare's threads by id.
std::map<std::string, ThreadTimes> threadTimes(pid_t pid) {
    std::map<std::string, ThreadTimes> threads;
    std::error_code error;
    for (fs::directory_iterator task("/proc/" + std::to_string(pid) + "/task", error), end;
         !error && task != end; task.increment(error)) {
        ThreadTimes times;
        if (std::ifstream(task->path() / "schedstat") >> times.ran >> times.waited >> times.turns)
            threads[task->path().filename().string()] = times;
    }
    return threads;
}

// What the kernel says the spare's main thread is doing: the number and arguments of the system
// call it is blocked in, "running", or nothing once the process is gone.
std::string mainThreadSyscall(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string line;
    std::getline(in, line);
    return line;
}

// Whether that is the spare's wait for its job, which it starts only once everything it readies
// ahead is done: the read of descriptor 0, or, on a pipe, the tee that looks into it without
// taking a byte past the line, or the wait of one descriptor without end before it
// (core/DescriptorLine).
bool readsStandardInput(const std::string& syscall) {
    std::istringstream fields(syscall);
    std::string number, first, second, third;
    if (!(fields >> number >> first >> second >> third))
        return false;
    if (number == std::to_string(SYS_poll))
        return second == "0x1" && third == "0xffffffffffffffff";
    return (number == std::to_string(SYS_read) || number == std::to_string(SYS_tee)) &&
           first == "0x0";
}

// Waits until the spare has readied and waits for its job, for a minute at most: a starved or
// sanitised spare may take long, and while readying it can go a while without CPU time too.
bool waitUntilReady(pid_t pid) {
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    std::string syscall;
    while (!readsStandardInput(syscall = mainThreadSyscall(pid))) {
        if (Clock::now() >= giveUp || syscall.empty()) {
            ADD_FAILURE() << "the spare is not waiting for its job; its main thread: "
                          << (syscall.empty() ? "gone, or its /proc/PID/syscall unreadable"
                                              : syscall);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

ChildSpec spareSpec(const std::string& cgroupProcesses = {}) {
    ChildSpec spec{{test::huecastBinary(), "--standby"}, {}, {}, false, {}, cgroupProcesses, {}};
    for (Wire& wire : spec.fds)
        wire.kind = Wire::Kind::pipe;
    spec.fds[3].kind = Wire::Kind::inherited;
    return spec;
}

// A job line past 4 MiB is refused as soon as it passes that size, the rest never read: a spare
// handed an endless line answers once it has taken a little more than the size, with most of the
// line still unwritten. A line of exactly the size is read and parsed.
TEST(Standby, RefusesAnOverLongJobLineAtOnce) {
    constexpr size_t cap = 4 * 1024 * 1024;
    constexpr size_t line = 64 * 1024 * 1024;
    ChildProcess spare(spareSpec());
    ASSERT_TRUE(waitUntilReady(spare.pid()));
    spare.feed("[\"" + std::string(line, 'a'));
    const auto deadline = Clock::now() + std::chrono::minutes(2);
    spare.pump(deadline, [&] { return !spare.output(2).empty(); });
    const size_t taken = spare.inputWritten();
    const int status = spare.wait(deadline);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(spare.output(2), errorLine("bad_arguments", "The job line is too long."));
    // Beyond the size, at most what its pipe and one read hold.
    EXPECT_GT(taken, cap);
    EXPECT_LT(taken, 2 * cap) << "the spare read on past the size before it answered";
    RecordProperty("takenBytes", std::to_string(taken));

    ProcessOptions exact;
    const std::string head = "[\"--version\",\"--error-detail\",\"";
    exact.input = head + std::string(cap - head.size() - 2, 'b') + "\"]\n";
    const ProcessResult parsed = runHuecast({"--standby"}, exact);
    EXPECT_EQ(parsed.status, 2);
    EXPECT_TRUE(parsed.err.starts_with(
        R"({"code":"bad_arguments","message":"Use --version alone.","detail":{"option":"bbb)"))
        << parsed.err.substr(0, 200);
}

TEST(Standby, WaitsWithoutCpuAndEndsQuietlyOnATerminationSignal) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        ChildProcess spare(spareSpec());
        ASSERT_TRUE(waitUntilReady(spare.pid()));
        if (signalNumber == SIGTERM) {
            // For a second the main thread stays in that same read: it never gets a CPU. And the
            // spare's threads together are runnable (running, or waiting for a CPU) for far less
            // than the second: a busy wait is runnable all of it however loaded the machine, even
            // where it gets only a few clock ticks; a sanitizer runtime's own thread wakes for a
            // moment now and then.
            const pid_t pid = spare.pid();
            const std::string mainThread = std::to_string(pid);
            const std::map<std::string, ThreadTimes> before = threadTimes(pid);
            const auto start = Clock::now();
            for (int sample = 0; sample < 10; ++sample) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const std::string syscall = mainThreadSyscall(pid);
                EXPECT_TRUE(readsStandardInput(syscall)) << "left its read: \"" << syscall << "\"";
            }
            std::map<std::string, ThreadTimes> after = threadTimes(pid);
            const auto waited = std::chrono::nanoseconds(Clock::now() - start).count();
            ASSERT_TRUE(before.count(mainThread) && after.count(mainThread))
                << "no scheduler statistics";
            EXPECT_EQ(after[mainThread].turns, before.at(mainThread).turns)
                << "the waiting thread got a CPU";
            EXPECT_EQ(after[mainThread].ran, before.at(mainThread).ran) << "the waiting thread ran";
            long long runnable = 0;
            for (const auto& [thread, times] : after) {
                const auto was = before.find(thread);
                const ThreadTimes from = was == before.end() ? ThreadTimes{} : was->second;
                runnable += times.ran + times.waited - from.ran - from.waited;
            }
            EXPECT_LT(runnable, waited / 2) << "the spare could have run for " << runnable / 1000000
                                            << " ms of " << waited / 1000000 << " ms of waiting";
        }
        spare.signal(signalNumber);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        spare.pump(deadline);
        const int status = spare.wait(deadline);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(spare.output(1), "");
        EXPECT_EQ(spare.output(2), "");
    }
}

// A spare whose group's memory limit is lowered while it waits: its job is sized by the lower
// limit. A frame of 8000x8000 floats (768 MB) fits no 256 MiB, so the job refuses it before
// reading it, where without the limit it reads and finds the frame incomplete.
TEST(Standby, JobObeysAMemoryLimitSetWhileItsSpareWaited) {
    const std::vector<std::string> job{"convert",       "--src",     "ACEScg",   "--out-yuv", "-",
                                       "--stdin-float", "8000x8000", "--frames", "1"};
    const auto runInGroup = [&](bool lower) -> std::optional<ProcessResult> {
        const TestCgroup group("memory");
        if (!group.made())
            return std::nullopt;
        ChildProcess spare(spareSpec(group.processesFile()));
        if (!waitUntilReady(spare.pid()))
            return std::nullopt;
        if (lower) {
            const uint64_t held = group.currentMemory().value_or(0);
            EXPECT_TRUE(group.limitMemory(held + 256 * mib));
        }
        spare.feed(jobLine(job));
        spare.closeInputWhenFed();
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        spare.pump(deadline);
        ProcessResult r;
        const int status = spare.wait(deadline);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = spare.output(1);
        r.err = spare.output(2);
        return r;
    };
    const std::optional<ProcessResult> free = runInGroup(false);
    if (!free)
        GTEST_SKIP() << TestCgroup("memory").why();
    const std::string incomplete = errorLine("input_error", "The float frame is incomplete.");
    if (free->err != incomplete)
        GTEST_SKIP() << "this machine cannot hold the frame without a limit: " << free->err;
    const std::optional<ProcessResult> lowered = runInGroup(true);
    ASSERT_TRUE(lowered);
    EXPECT_EQ(lowered->status, 3);
    EXPECT_EQ(lowered->err, errorLine("input_error", "Cannot allocate the input frame."));
    EXPECT_EQ(lowered->out, "");
}

} // namespace
} // namespace huecast
