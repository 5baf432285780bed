// OpenEXR output as seen from outside: a run killed with SIGKILL mid-write leaves only complete
// frame.N.exr files, and of several jobs writing overlapping frames into one directory at once
// only jobs with frames of their own run.
#include "BackgroundRun.h"
#include "ChildProcess.h"
#include "FaultInjector.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::BackgroundRun;
using test::exrBytes;
using test::namesIn;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;

using test::unnamedFilesIn;

std::vector<std::string> convertArgs(const fs::path& in, const fs::path& out,
                                     const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"convert",   "--input", (in / "plate.%d.exr").string(),
                                  "--src",     "ACEScg",  "--out-float",
                                  out.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool allOf(std::string_view text, const char* characters) {
    return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

// frame.N.exr, N a decimal frame number.
bool isFrameName(std::string_view name) {
    if (!name.starts_with("frame.") || !name.ends_with(".exr"))
        return false;
    std::string_view number = name.substr(6, name.size() - 10);
    if (number.starts_with('-'))
        number.remove_prefix(1);
    return allOf(number, "0123456789");
}

// Every entry of out is a complete frame.N.exr equal (time stamp aside) to the same file in
// reference; returns how many there are.
size_t expectOnlyCompleteFrames(const fs::path& out, const fs::path& reference) {
    size_t frames = 0;
    for (const std::string& name : namesIn(out)) {
        if (!isFrameName(name)) {
            ADD_FAILURE() << "left behind: " << name;
            continue;
        }
        ++frames;
        EXPECT_TRUE(exrBytes((out / name).string()) == exrBytes((reference / name).string()))
            << "incomplete or different: " << name;
    }
    return frames;
}

// The link targets of the process's open descriptors on files inside directory.
std::vector<std::string> openFilesIn(pid_t pid, const fs::path& directory) {
    std::vector<std::string> targets;
    const std::string prefix = directory.string() + "/";
    std::error_code error;
    for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        const std::string target = fs::read_symlink(entry->path(), ignored).string();
        if (target.compare(0, prefix.size(), prefix) == 0)
            targets.push_back(target);
    }
    return targets;
}

// SIGKILL cannot be caught: the run is stopped while a frame is half-written into its unnamed
// file, once some frames are complete, and killed there; only the complete frames may be left,
// and no other file.
TEST(ExrOutputBlackbox, KilledMidWriteLeavesOnlyCompleteFrames) {
    TempDir dir;
    if (!unnamedFilesIn(dir.path()))
        GTEST_SKIP() << "the temporary directory's file system refuses unnamed files";
    if (test::faultInjector().empty())
        GTEST_SKIP() << "sanitizer builds have no fault injector to stop the run mid-write";
    const fs::path in = dir / "in";
    test::writeNoiseSequence(in, {.count = 8, .width = 640, .height = 480});
    const ProcessResult whole = runHuecast(convertArgs(in, dir / "whole"));
    ASSERT_EQ(whole.status, 0) << whole.err;

    const struct {
        const char* name;
        size_t completeBeforeKill;
        bool replacing; // the directory holds an earlier run's frames
    } cases[] = {{"first frame", 0, false}, {"third frame", 2, false}, {"over frames", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = fs::canonical(dir.path()) / c.name;
        fs::create_directory(out);
        if (c.replacing)
            fs::copy(dir / "whole", out);
        // Frames are written one after the other, each into a new unnamed file: the run stops at
        // the second write into the file after completeBeforeKill complete frames.
        BackgroundRun run(convertArgs(in, out),
                          test::injectedFault("stop", "write", out,
                                              static_cast<int>(c.completeBeforeKill) + 1, 2));
        ASSERT_TRUE(run.waitUntilStopped()) << "the run ended without being stopped mid-write";
        // Open there is the one unnamed file, by the writer's descriptor and its reopening by
        // /proc name.
        const std::vector<std::string> open = openFilesIn(run.pid(), out);
        ASSERT_FALSE(open.empty());
        for (const std::string& target : open)
            EXPECT_EQ(target, open[0]);
        EXPECT_NE(open[0].find(" (deleted)"), std::string::npos) << open[0];
        run.signal(SIGKILL);
        const int status = run.wait();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        EXPECT_EQ(expectOnlyCompleteFrames(out, dir / "whole"),
                  c.replacing ? 8u : c.completeBeforeKill);
    }
}

// Four jobs with overlapping frame ranges start into one directory at the same time. A job whose
// frames another running job holds is refused before it writes anything, with the in-use line; at
// least one job runs, every frame.N.exr that can be seen is complete, and at the end exactly the
// frames of the jobs that ran are there, complete, with no temporary file.
TEST(ExrOutputBlackbox, ConcurrentJobsWithSharedFramesAreRefused) {
    TempDir dir;
    const fs::path in = dir / "in";
    test::writeNoiseSequence(in, {.count = 8, .width = 320, .height = 240});
    const ProcessResult whole = runHuecast(convertArgs(in, dir / "whole"));
    ASSERT_EQ(whole.status, 0) << whole.err;

    const fs::path shared = dir / "shared";
    const std::pair<int, int> ranges[] = {{1, 5}, {3, 8}, {2, 6}, {1, 8}};
    std::vector<std::future<ProcessResult>> jobs;
    for (const auto& [first, last] : ranges)
        jobs.push_back(std::async(std::launch::async, [&, first = first, last = last] {
            return runHuecast(convertArgs(
                in, shared, {"--first", std::to_string(first), "--last", std::to_string(last)}));
        }));
    const auto running = [&] {
        for (std::future<ProcessResult>& job : jobs)
            if (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return true;
        return false;
    };
    while (running()) {
        for (const std::string& name : namesIn(shared)) {
            if (!isFrameName(name))
                continue; // a hidden name during link and rename
            EXPECT_TRUE(exrBytes((shared / name).string()) ==
                        exrBytes((dir / "whole" / name).string()))
                << "incomplete while the jobs run: " << name;
        }
    }
    const std::string inUse =
        R"({"code":"output_error","message":"The output directory is in use by another run."})"
        "\n";
    // Jobs over shared frames may still both run, one after the other: the lock holds only
    // while a run does (SecondWriterOfTheSameFramesIsRefused holds one open).
    std::set<std::string> expected;
    size_t ran = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        const ProcessResult result = jobs[j].get();
        if (result.status == 3 && result.err == inUse)
            continue;
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        ++ran;
        for (int frame = ranges[j].first; frame <= ranges[j].second; ++frame)
            expected.insert("frame." + std::to_string(frame) + ".exr");
    }
    ASSERT_GT(ran, 0u) << "every job was refused";
    EXPECT_EQ(expectOnlyCompleteFrames(shared, dir / "whole"), expected.size());
    const std::vector<std::string> names = namesIn(shared);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
}

// A job started while another writes the same frames is refused at once, with the directory in
// the detail and nothing written; the first job's files are whole; a later job replaces them.
TEST(ExrOutputBlackbox, SecondWriterOfTheSameFramesIsRefused) {
    TempDir dir;
    const fs::path out = dir / "out";
    const std::vector<std::string> stdinRun{"convert",   "--stdin-float", "4x2",    "--frames",
                                            "2",         "--src",         "ACEScg", "--out-float",
                                            out.string()};
    // Its progress line says when the first frame's file is in place.
    test::ChildSpec first{{test::huecastBinary()}, {}, {}, false, {}, {}, {}};
    first.argv.insert(first.argv.end(), stdinRun.begin(), stdinRun.end());
    first.argv.insert(first.argv.end(), {"--progress-fd", "3"});
    for (test::Wire& wire : first.fds)
        wire.kind = test::Wire::Kind::pipe;
    test::ChildProcess running(first);
    const std::string frame(4 * 2 * 3 * sizeof(float), '\0');
    running.feed(frame);
    running.pump(std::chrono::steady_clock::now() + std::chrono::seconds(60),
                 [&] { return running.output(3).find('\n') != std::string::npos; });
    // The first frame is out: the run holds its frames.
    ASSERT_TRUE(fs::exists(out / "frame.0.exr")) << running.output(2);

    // The first run cannot end before its second frame is fed below, so a refusal that comes
    // back at all came without waiting for it.
    std::vector<std::string> second = stdinRun;
    second.push_back("--error-detail");
    ProcessOptions zeros;
    zeros.input = frame + frame;
    const ProcessResult refused = runHuecast(second, zeros);
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(
        refused.err,
        R"({"code":"output_error","message":"The output directory is in use by another run.",)"
        R"("detail":{"option":"--out-float","value":")" +
            out.string() + R"(","output":"directory","path":")" + out.string() + "\"}}\n");
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"frame.0.exr"});

    running.feed(frame);
    running.closeInputWhenFed();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    running.pump(deadline);
    const int status = running.wait(deadline);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << running.output(2);
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"frame.0.exr", "frame.1.exr"}));

    // Once it has ended, the directory is free again.
    const ProcessResult later = runHuecast(stdinRun, zeros);
    EXPECT_EQ(later.status, 0) << later.err;
}

} // namespace
} // namespace huecast
