// OpenEXR output as seen from outside: a run killed with SIGKILL mid-write, and several jobs
// writing overlapping frames into one directory at once, leave only complete frame.N.exr files.
#include "Fixtures.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::exrBytes;
using test::namesIn;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;

using test::unnamedFilesIn;

// Frames first..last of float noise, in/plate.N.exr.
void writeSequence(const fs::path& in, int first, int last, int width, int height) {
    fs::create_directories(in);
    for (int frame = first; frame <= last; ++frame) {
        std::mt19937 rng(static_cast<unsigned>(frame));
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        test::writeImage((in / ("plate." + std::to_string(frame) + ".exr")).string(),
                         test::rgbSpec(width, height, OIIO::TypeDesc::FLOAT),
                         [&](int, int, int) { return value(rng); });
    }
}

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

// .frame-XXXXXXXXXXXXXXXX.exr, 16 hexadecimal digits: the hidden temporary name.
bool isHiddenName(std::string_view name) {
    return name.size() == 27 && name.starts_with(".frame-") && name.ends_with(".exr") &&
           allOf(name.substr(7, 16), "0123456789abcdef");
}

// Every entry of out is a complete frame.N.exr equal (time stamp aside) to the same file in
// reference; returns how many there are. With oneHiddenAllowed, a single hidden temporary name
// may be left too, but only holding a complete frame: a SIGKILL between the link to that name
// and the rename over an existing frame (two calls) cannot be caught.
size_t expectOnlyCompleteFrames(const fs::path& out, const fs::path& reference,
                                bool oneHiddenAllowed = false) {
    size_t frames = 0;
    size_t hidden = 0;
    for (const std::string& name : namesIn(out)) {
        const std::string bytes = exrBytes((out / name).string());
        if (isFrameName(name)) {
            ++frames;
            EXPECT_TRUE(bytes == exrBytes((reference / name).string()))
                << "incomplete or different: " << name;
        } else if (oneHiddenAllowed && isHiddenName(name) && ++hidden == 1) {
            bool complete = false;
            for (const std::string& frame : namesIn(reference))
                complete = complete || bytes == exrBytes((reference / frame).string());
            EXPECT_TRUE(complete) << "incomplete: " << name;
        } else {
            ADD_FAILURE() << "left behind: " << name;
        }
    }
    return frames;
}

// A run of the binary in the background, its output thrown away.
class Background {
public:
    explicit Background(const std::vector<std::string>& args) {
        std::vector<std::string> all{test::huecastBinary()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Background() {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    pid_t pid() const { return pid_; }

    // Whether it has ended (reaped then).
    bool ended() {
        if (!finished_ && waitpid(pid_, &status_, WNOHANG) == pid_)
            finished_ = true;
        return finished_;
    }
    // Ends it with SIGKILL; the wait status.
    int kill9() {
        if (!finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            finished_ = true;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    bool finished_ = false;
    int status_ = 0;
};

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

// SIGKILL cannot be caught: the run is killed while a frame is half-written into its unnamed
// file, once some frames are complete; only complete frames may be left, and no other file.
TEST(ExrOutputBlackbox, KilledMidWriteLeavesOnlyCompleteFrames) {
    TempDir dir;
    if (!unnamedFilesIn(dir.path()))
        GTEST_SKIP() << "the temporary directory's file system refuses unnamed files";
    const fs::path in = dir / "in";
    writeSequence(in, 1, 8, 640, 480);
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
        Background run(convertArgs(in, out));
        ASSERT_GT(run.pid(), 0);
        // Each frame is written into a new unnamed file: kill while the one after
        // completeBeforeKill complete frames is open.
        std::string writing;
        size_t unnamedFiles = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!run.ended() && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& target : openFilesIn(run.pid(), out)) {
                if (target.find(" (deleted)") == std::string::npos || target == writing)
                    continue;
                writing = target;
                ++unnamedFiles;
            }
            if (unnamedFiles > c.completeBeforeKill)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_GT(unnamedFiles, c.completeBeforeKill)
            << "the run ended before it could be killed mid-write";
        const int status = run.kill9();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        const size_t left = expectOnlyCompleteFrames(out, dir / "whole", c.replacing);
        if (c.replacing)
            EXPECT_EQ(left, 8u);
        else
            EXPECT_GE(left, c.completeBeforeKill);
    }
}

// Four jobs with overlapping frame ranges write into one directory at the same time, replacing
// each other's frames. Whenever a frame.N.exr can be seen, it is complete; at the end every
// frame is there, complete, and no temporary file is left.
TEST(ExrOutputBlackbox, ConcurrentJobsIntoOneDirectory) {
    TempDir dir;
    const fs::path in = dir / "in";
    writeSequence(in, 1, 8, 320, 240);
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
    size_t seen = 0;
    while (running()) {
        for (const std::string& name : namesIn(shared)) {
            if (!isFrameName(name))
                continue; // a hidden name during link and rename
            EXPECT_TRUE(exrBytes((shared / name).string()) ==
                        exrBytes((dir / "whole" / name).string()))
                << "incomplete while the jobs run: " << name;
            ++seen;
        }
    }
    for (std::future<ProcessResult>& job : jobs) {
        const ProcessResult result = job.get();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(expectOnlyCompleteFrames(shared, dir / "whole"), 8u);
    EXPECT_EQ(namesIn(shared), namesIn(dir / "whole"));
    RecordProperty("framesReadWhileRunning", static_cast<int>(seen));
}

} // namespace
} // namespace huecast
