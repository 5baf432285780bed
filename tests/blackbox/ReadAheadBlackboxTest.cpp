// A frame that changes after it was read ahead gives what reading one frame at a time gives: the
// run reads it again where that order would have opened it.
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::errorLine;
using test::ProcessOptions;
using test::ProcessResult;
using test::runHuecast;

// Larger than the 64 KiB of a pipe, so that frame 1's output blocks the run until it is read.
constexpr int side = 256;

// Frames 1 to 3, each drawn with its own seed; seed 99 draws the new content of a changed frame.
test::NoiseSequence frames(unsigned seed) {
    return {.pattern = "plate.%d.exr", .count = 3, .width = side, .height = side, .seed = seed};
}

void writeNewFrame2(const fs::path& scratch) {
    test::NoiseSequence changed = frames(99);
    changed.first = 2;
    changed.count = 1;
    test::writeNoiseSequence(scratch, changed);
}

// Waits until a file named name in directory is opened; false after the time limit.
class OpenWatch {
public:
    OpenWatch(const fs::path& directory, std::string name)
        : fd_(inotify_init1(IN_CLOEXEC)), name_(std::move(name)) {
        if (fd_ >= 0)
            inotify_add_watch(fd_, directory.c_str(), IN_OPEN);
    }
    ~OpenWatch() {
        if (fd_ >= 0)
            close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool wait(int milliseconds) const {
        pollfd ready{fd_, POLLIN, 0};
        while (poll(&ready, 1, milliseconds) > 0) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name_ == event->name)
                    return true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int fd_;
    std::string name_;
};

struct ChangeCase {
    const char* name;
    std::function<void(const fs::path& frame, const fs::path& scratch)> change;
};

const ChangeCase changes[] = {
    {"removed", [](const fs::path& frame, const fs::path&) { fs::remove(frame); }},
    {"replaced by rename",
     [](const fs::path& frame, const fs::path& scratch) {
         writeNewFrame2(scratch);
         fs::rename(scratch / "plate.2.exr", frame);
     }},
    {"rewritten in place",
     [](const fs::path& frame, const fs::path& scratch) {
         writeNewFrame2(scratch);
         // Same file, new content: the open truncates it and the bytes go into it.
         test::writeText(frame.string(), test::readBytes((scratch / "plate.2.exr").string()));
     }},
};

class ReadAhead : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ReadAhead, FrameChangedAfterReadAheadGivesWhatReadingInTurnGives) {
    test::TempDir dir;
    test::writeNoiseSequence(dir / "in", frames(1));
    const std::vector<std::string> args = {
        "convert", "--input",       (dir / "in/plate.%d.exr").string(),
        "--src",   "ACEScg",        "--out-yuv",
        "-",       "--progress-fd", "3"};
    ProcessOptions plain;
    plain.extraPipe = true;
    const ProcessResult before = runHuecast(args, plain);
    ASSERT_EQ(before.status, 0) << before.err;

    ProcessOptions options;
    options.extraPipe = true;
    const OpenWatch thirdOpened(dir / "in", "plate.3.exr");
    bool readAhead = false;
    // Frame 1's output fills the pipe and the run waits to write it. Frame 3 is opened only once
    // frame 2 has been read in full, so when it opens, frame 2 has been read ahead of the point
    // where reading one frame at a time would open it: after frame 1's output.
    options.whenStdoutFull = [&] {
        readAhead = thirdOpened.wait(30000);
        GetParam().change(dir / "in/plate.2.exr", dir / "scratch");
    };
    const ProcessResult result = runHuecast(args, options);
    ASSERT_TRUE(readAhead) << "frame 3 was never opened";

    // Frame by frame: frame 1 as it was, then frame 2 as it is now.
    const size_t frameBytes = before.out.size() / 3;
    if (fs::exists(dir / "in/plate.2.exr")) {
        const ProcessResult after = runHuecast(args, plain);
        ASSERT_EQ(after.status, 0) << after.err;
        EXPECT_NE(after.out, before.out); // the change shows in the output
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.out == after.out);
        EXPECT_EQ(result.extra, after.extra);
    } else {
        EXPECT_EQ(result.err, errorLine("input_error", "Cannot open the image."));
        EXPECT_EQ(result.status, 3);
        EXPECT_TRUE(result.out == before.out.substr(0, frameBytes));
        EXPECT_EQ(result.extra, "{\"frame\":1,\"of\":3}\n");
    }
}

std::string caseName(const ::testing::TestParamInfo<ChangeCase>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Changes, ReadAhead, ::testing::ValuesIn(changes), caseName);

} // namespace
} // namespace huecast
