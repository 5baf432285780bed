// Each frame number is one byte of the directory's lock space, under an open-file-description
// read lock: read locks need only the read access a directory can be opened with, and never
// block each other, so a claim first asks whether a write lock would conflict (it would with any
// other claim's read lock there). The question and the claim are made under an exclusive flock
// of the directory, held for those two calls only, so two claims cannot both find the range free.
#include "process/DirectoryLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace huecast {

namespace {

// Frame numbers are 32-bit signed: shifted, every one is a non-negative offset.
constexpr int64_t offsetOfFrameZero = int64_t{1} << 31;

int retried(const auto& call) {
    int result = 0;
    do {
        result = call();
    } while (result != 0 && errno == EINTR);
    return result;
}

// The flock that makes the question and the claim one step. Others hold it for two calls; one
// that keeps it (a stopped process) makes the claim give up after a second, unguarded.
bool serialise(int descriptor) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        if (retried([&] { return flock(descriptor, LOCK_EX | LOCK_NB); }) == 0)
            return true;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

DirectoryLock::DirectoryLock(const std::filesystem::path& directory, int64_t first, int64_t last) {
    do {
        descriptor_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0 || last < first || !serialise(descriptor_))
        return;
    struct flock range{};
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(first + offsetOfFrameZero);
    range.l_len = static_cast<off_t>(last - first + 1);
    range.l_type = F_WRLCK;
    if (retried([&] { return fcntl(descriptor_, F_OFD_GETLK, &range); }) == 0) {
        heldElsewhere_ = range.l_type != F_UNLCK;
        if (!heldElsewhere_) {
            range.l_whence = SEEK_SET;
            range.l_start = static_cast<off_t>(first + offsetOfFrameZero);
            range.l_len = static_cast<off_t>(last - first + 1);
            range.l_type = F_RDLCK;
            range.l_pid = 0;
            // A claim the file system refuses leaves the run unguarded, as one without locks.
            (void)retried([&] { return fcntl(descriptor_, F_OFD_SETLK, &range); });
        }
    }
    (void)flock(descriptor_, LOCK_UN);
}

DirectoryLock::~DirectoryLock() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

} // namespace huecast
