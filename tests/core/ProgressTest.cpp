// Progress lines: their exact bytes and the one write that must deliver all of them.
#include "core/Progress.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Pipe.h"
#include "TempDir.h"

namespace huecast {
namespace {

using test::Pipe;

std::string drain(int fd) {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

TEST(FormatProgressLine, ExactBytes) {
    EXPECT_EQ(formatProgressLine(1, 3), std::string("{\"frame\":1,\"of\":3}\n"));
    EXPECT_EQ(formatProgressLine(1, 3).size(), 19u);
    EXPECT_EQ(formatProgressLine(0, 0), std::string("{\"frame\":0,\"of\":0}\n"));
    EXPECT_EQ(formatProgressLine(120, 1000), std::string("{\"frame\":120,\"of\":1000}\n"));
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    const std::string longest = formatProgressLine(max, max);
    EXPECT_EQ(longest,
              std::string("{\"frame\":18446744073709551615,\"of\":18446744073709551615}\n"));
    EXPECT_EQ(longest.size(), 57u);
}

TEST(FormatProgressLine, ExtraMembersCloseTheObject) {
    EXPECT_EQ(formatProgressLine(1, 3, ",\"lutError\":{\"samples\":2}"),
              "{\"frame\":1,\"of\":3,\"lutError\":{\"samples\":2}}\n");
    EXPECT_EQ(formatProgressLine(1, 3, ""), formatProgressLine(1, 3));
}

TEST(WriteProgressLine, WholeLineOntoPipe) {
    Pipe p;
    ASSERT_GE(p.write, 0);
    const std::string extra = ",\"lutError\":{\"maxFloat\":" + std::string(300, '1') + "}";
    EXPECT_TRUE(writeProgressLine(p.write, 1, 3, extra));
    EXPECT_TRUE(writeProgressLine(p.write, 2, 3));
    EXPECT_TRUE(writeProgressLine(p.write, 3, 3));
    p.closeWrite();
    EXPECT_EQ(drain(p.read), "{\"frame\":1,\"of\":3" + extra +
                                 "}\n{\"frame\":2,\"of\":3}\n{\"frame\":3,\"of\":3}\n");
}

TEST(WriteProgressLine, ReaderGoneIsFalseNotFatal) {
    // The process entry ignores SIGPIPE; do the same so that the write fails with EPIPE.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    Pipe p;
    ASSERT_GE(p.write, 0);
    p.closeRead();
    EXPECT_FALSE(writeProgressLine(p.write, 1, 3));
    std::signal(SIGPIPE, previous);
}

TEST(WriteProgressLine, UnwritableDescriptorIsFalse) {
    Pipe p;
    ASSERT_GE(p.read, 0);
    EXPECT_FALSE(writeProgressLine(p.read, 1, 1));

    const int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    EXPECT_FALSE(writeProgressLine(readOnly, 1, 1));
    close(readOnly);
    EXPECT_FALSE(writeProgressLine(readOnly, 1, 1)); // a closed descriptor
}

TEST(WriteProgressLine, FullNonBlockingPipeIsFalse) {
    Pipe p;
    ASSERT_GE(p.write, 0);
    ASSERT_EQ(fcntl(p.write, F_SETFL, O_NONBLOCK), 0);
    const std::string block(4096, 'x');
    while (::write(p.write, block.data(), block.size()) > 0) {
    }
    while (::write(p.write, "x", 1) > 0) {
    }
    EXPECT_FALSE(writeProgressLine(p.write, 1, 1));
}

// A short write drops the rest of the line and reports failure. The file-size limit makes
// the kernel accept only the bytes below it; a child process keeps the limit away from the
// test process.
TEST(WriteProgressLine, ShortWriteIsFalse) {
    test::TempDir dir;
    const std::string path = (dir / "progress").string();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{5, 5};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        _exit(writeProgressLine(fd, 1, 3) ? 1 : 0);
    }
    close(fd);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the short write was reported as success";
    // The kernel did take part of the line, so the write really was short.
    EXPECT_EQ(std::filesystem::file_size(path), 5u);
}

} // namespace
} // namespace huecast
