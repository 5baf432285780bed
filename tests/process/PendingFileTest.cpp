// Temporary output files go away on failure, on destruction and when the run is cancelled.
#include "process/PendingFile.h"

#include "Fixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace huecast {
namespace {

// Each block ends the object's life before the directory is checked, because removal is the
// destructor's work. The three cases are no move, a successful move and a failed one.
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
        // A failed move reports false and leaves the object still owning its temporary file, so
        // the destructor removes it as usual.
        EXPECT_FALSE(blocked.moveTo(dir / "taken"));
    }
    EXPECT_FALSE(fs::exists(dir / ".tmp-c"));
}

using Naming = PendingFile::Naming;

using test::unnamedFilesIn;

// An ASSERT needs a function returning void and leaves only this helper, so the calling test
// carries on after a failed write. A short write counts as a failure.
void writeAll(int fd, const std::string& text) {
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Data goes in through the descriptor, since there is no path to open. Listing the directory while
// the object is alive shows that the file has no entry there yet.
TEST(PendingFile, UnnamedFileHasNoNameUntilMovedIntoPlace) {
    test::TempDir dir;
    if (!unnamedFilesIn(dir.path()))
        GTEST_SKIP() << "the temporary directory's file system refuses unnamed files";
    {
        PendingFile dropped(dir / ".tmp-a", Naming::UnnamedWherePossible);
        ASSERT_TRUE(dropped.unnamed());
        writeAll(dropped.descriptor(), "partial");
        EXPECT_TRUE(test::namesIn(dir.path()).empty());
    }
    EXPECT_TRUE(test::namesIn(dir.path()).empty());

    {
        PendingFile kept(dir / ".tmp-b", Naming::UnnamedWherePossible);
        ASSERT_TRUE(kept.unnamed());
        writeAll(kept.descriptor(), "whole");
        EXPECT_TRUE(test::namesIn(dir.path()).empty());
        ASSERT_TRUE(kept.moveTo(dir / "final"));
        // The file now has a name, so the object no longer counts as unnamed.
        EXPECT_FALSE(kept.unnamed());
    }
    EXPECT_EQ(test::namesIn(dir.path()), std::vector<std::string>{"final"});
    EXPECT_EQ(test::readBytes((dir / "final").string()), "whole");

    // Replaced in one step: a second name of the old file keeps the old contents.
    fs::create_hard_link(dir / "final", dir / "old");
    {
        PendingFile again(dir / ".tmp-c", Naming::UnnamedWherePossible);
        writeAll(again.descriptor(), "newer");
        ASSERT_TRUE(again.moveTo(dir / "final"));
    }
    EXPECT_EQ(test::readBytes((dir / "final").string()), "newer");
    // Had the move rewritten the existing file in place, this second link to it would read "newer"
    // too.
    EXPECT_EQ(test::readBytes((dir / "old").string()), "whole");
    EXPECT_EQ(test::namesIn(dir.path()), (std::vector<std::string>{"final", "old"}));

    {
        PendingFile blocked(dir / ".tmp-d", Naming::UnnamedWherePossible);
        writeAll(blocked.descriptor(), "whole");
        fs::create_directory(dir / "taken"); // a directory cannot be replaced by a file
        EXPECT_FALSE(blocked.moveTo(dir / "taken"));
    }
    EXPECT_EQ(test::namesIn(dir.path()), (std::vector<std::string>{"final", "old", "taken"}));

    {
        // The hidden name is taken: the link fails and nothing is left.
        test::writeText((dir / ".tmp-e").string(), "someone else's");
        PendingFile clash(dir / ".tmp-e", Naming::UnnamedWherePossible);
        writeAll(clash.descriptor(), "whole");
        // An unnamed file is linked under its hidden name on the way to its destination, so a name
        // in use stops the move even though the destination could be replaced.
        EXPECT_FALSE(clash.moveTo(dir / "final"));
    }
    // The destructor must not delete a file at its path that this object did not create.
    EXPECT_EQ(test::readBytes((dir / ".tmp-e").string()), "someone else's");
    EXPECT_EQ(test::readBytes((dir / "final").string()), "newer");
}

TEST(PendingFile, NamedWhereUnnamedFilesAreRefused) {
    test::TempDir dir;
    // Any refusal falls back: here the directory does not exist (yet).
    PendingFile pending(dir / "missing/.tmp", Naming::UnnamedWherePossible);
    // The fallback is silent: no descriptor is opened and the path stays as given, so callers have
    // to ask unnamed() before writing to the descriptor.
    EXPECT_FALSE(pending.unnamed());
    EXPECT_EQ(pending.descriptor(), -1);
    EXPECT_EQ(pending.path(), dir / "missing/.tmp");

    PendingFile named(dir / ".tmp", Naming::Named);
    EXPECT_FALSE(named.unnamed());
    // In named mode the constructor creates nothing; the file appears only once somebody writes to
    // the path.
    EXPECT_TRUE(test::namesIn(dir.path()).empty());
}

// SIGKILL cannot be caught: only an unnamed file leaves nothing behind.
TEST(PendingFile, KilledWhileWritingLeavesNoUnnamedFile) {
    test::TempDir dir;
    if (!unnamedFilesIn(dir.path()))
        GTEST_SKIP() << "the temporary directory's file system refuses unnamed files";
    // The child leaves by signal or _exit, so it never runs the destructors it inherited, among
    // them that of the parent's TempDir, nor the rest of the test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PendingFile pending(dir / ".tmp-kill", Naming::UnnamedWherePossible);
        // Status 2 means the child could not set up the unnamed file, and 3 that it outlived the
        // signal; the parent prints the status in either case.
        if (!pending.unnamed() || write(pending.descriptor(), "partial", 7) != 7)
            _exit(2);
        std::raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The kernel frees a file without a name when its last descriptor closes, which the child's
    // death brings about.
    EXPECT_TRUE(test::namesIn(dir.path()).empty());
}

} // namespace
} // namespace huecast
