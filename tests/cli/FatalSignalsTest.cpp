// A crash ends the process with the input_error line and status 3, and a termination signal ends
// it by that signal, both after removing the registered temporary file; the registry itself.
#include "cli/FatalSignals.h"
#include "process/PendingFile.h"
#include "process/SignalCleanup.h"

#include "Fixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace huecast {
namespace {

const std::string fatalLine =
    "{\"code\":\"input_error\",\"message\":\"Cannot process the input.\"}\n";

TEST(SignalCleanup, RemovesOnlyTheRegisteredFile) {
    test::TempDir dir;
    for (const char* name : {"a", "b", "c"})
        test::writeText((dir / name).string(), "x");

    runSignalCleanup(); // nothing registered
    registerSignalCleanup(dir / "a");
    registerSignalCleanup(dir / "b"); // replaces a
    runSignalCleanup();
    EXPECT_EQ(test::namesIn(dir.path()), (std::vector<std::string>{"a", "c"}));

    registerSignalCleanup(dir / "c");
    clearSignalCleanup();
    runSignalCleanup();
    EXPECT_EQ(test::namesIn(dir.path()), (std::vector<std::string>{"a", "c"}));

    registerSignalCleanup(dir / std::string(5000, 'x')); // too long to keep: nothing to remove
    runSignalCleanup();
    EXPECT_EQ(test::namesIn(dir.path()), (std::vector<std::string>{"a", "c"}));
}

// Never true at run time; keeps the compiler from seeing the recursion as endless.
volatile bool stopRecursion = false;

int recurse(volatile char* previous) {
    volatile char local[1024];
    local[0] = previous[0];
    if (stopRecursion)
        return 0;
    return recurse(local) + local[1];
}

void crash(const std::string& how) {
    if (how == "segv") {
        int* volatile nowhere = nullptr;
        *nowhere = 1;
    } else if (how == "bus") {
        std::raise(SIGBUS);
    } else if (how == "fpe") {
        // Both unknown to the compiler, or 1 / x is computed without dividing.
        volatile int one = 1, zero = 0;
        volatile int quotient = one / zero;
        (void)quotient;
    } else if (how == "ill") {
        __builtin_trap();
    } else if (how == "abort") {
        std::abort();
    } else if (how == "overflow") {
        volatile char start = 0;
        recurse(&start);
    }
}

TEST(FatalSignals, CrashEndsWithTheInputErrorLineAndRemovesTheTemporaryFile) {
#if !HUECAST_FATAL_SIGNAL_HANDLERS
    GTEST_SKIP() << "sanitizer builds keep their own crash reports";
#endif
    test::TempDir dir;
    for (const std::string how : {"segv", "bus", "fpe", "ill", "abort", "overflow"}) {
        SCOPED_TRACE(how);
        const fs::path temporary = dir / ".frame-partial.exr";
        test::writeText(temporary.string(), "partial");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            dup2(pipeFds[1], 2);
            installFatalSignalHandlers();
            registerSignalCleanup(temporary);
            crash(how);
            _exit(9); // not reached
        }
        close(pipeFds[1]);
        std::string err;
        char buffer[256];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            err.append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(err, fatalLine);
        EXPECT_FALSE(fs::exists(temporary));
    }
}

TEST(TerminationSignals, RemoveThePendingFileAndEndTheProcessBySignal) {
    test::TempDir dir;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const fs::path path = dir / ".tmp-signal";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a parent that leaves the signal at its default (a job started in the
            // background by a shell without job control has SIGINT ignored).
            std::signal(signalNumber, SIG_DFL);
            installTerminationHandlers();
            PendingFile pending(path);
            FILE* file = std::fopen(path.c_str(), "w");
            if (!file || std::fputs("partial", file) < 0 || std::fclose(file) != 0)
                _exit(2);
            std::raise(signalNumber);
            _exit(3); // not reached: the signal still ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_FALSE(fs::exists(path));
    }
}

} // namespace
} // namespace huecast
