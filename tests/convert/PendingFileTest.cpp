// Temporary output files go away on failure, on destruction and when the run is cancelled.
#include "convert/PendingFile.h"

#include "Fixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace huecast {
namespace {

// Each case sits in its own block because removal happens in the destructor; the checks on the
// temporary path must follow the closing brace.
TEST(PendingFile, RemovedUnlessMovedIntoPlace) {
    test::TempDir dir;
    {
        PendingFile dropped(dir / ".tmp-a");
        test::writeText(dropped.path().string(), "partial");
    }
    EXPECT_FALSE(fs::exists(dir / ".tmp-a"));

    {
        PendingFile kept(dir / ".tmp-b");
        test::writeText(kept.path().string(), "whole");
        ASSERT_TRUE(kept.moveTo(dir / "final"));
    }
    EXPECT_FALSE(fs::exists(dir / ".tmp-b"));
    EXPECT_EQ(test::readBytes((dir / "final").string()), "whole");

    {
        PendingFile blocked(dir / ".tmp-c");
        test::writeText(blocked.path().string(), "whole");
        fs::create_directory(dir / "taken"); // a directory cannot be replaced by a file
        // A failed move is reported by the return value, not thrown, and the file stays the
        // object's to remove.
        EXPECT_FALSE(blocked.moveTo(dir / "taken"));
    }
    EXPECT_FALSE(fs::exists(dir / ".tmp-c"));
}

TEST(PendingFile, TerminationSignalRemovesTheFile) {
    test::TempDir dir;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const fs::path path = dir / ".tmp-signal";
        // The signal has to kill a process, so each one is raised in a child and the test lives on
        // to look at the directory.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Made before the file exists, so the file is covered from its first byte.
            PendingFile pending(path);
            FILE* file = std::fopen(path.c_str(), "w");
            if (!file || std::fputs("partial", file) < 0 || std::fclose(file) != 0)
                _exit(2);
            // Neither death by signal nor _exit runs the destructor of pending, so only the signal
            // handling can have removed the file.
            std::raise(signalNumber);
            _exit(3); // not reached: the signal still ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Exit codes 2 and 3 from the child fail here and show in the message.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_FALSE(fs::exists(path));
    }
}

} // namespace
} // namespace huecast
