// Removal of the temporary output on failure and on destruction, and its registration for the
// signal handlers that remove it when a run is ended (installed by the entry); an unnamed temporary
// file where the platform has them.
#include "process/PendingFile.h"

#include "process/SignalCleanup.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace huecast {

namespace {

// An unnamed file is named by linking its /proc/self/fd entry (linking the descriptor itself,
// AT_EMPTY_PATH, needs a privilege), so without /proc it could never be put in place.
bool canNameUnnamedFiles() {
    static const bool procMounted = access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

// Mode 0666 as for a file the writer creates: the umask and default ACLs apply alike.
int openUnnamedIn(const std::filesystem::path& directory) {
    for (;;) {
        const int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

} // namespace

PendingFile::PendingFile(std::filesystem::path path, Naming naming) : path_(std::move(path)) {
    if (naming == Naming::UnnamedWherePossible && canNameUnnamedFiles()) {
        const std::filesystem::path directory = path_.parent_path();
        descriptor_ = openUnnamedIn(directory.empty() ? std::filesystem::path(".") : directory);
        if (descriptor_ >= 0)
            return; // nothing to remove on a signal until it has a name
    }
    registerSignalCleanup(path_);
    named_ = true;
}

PendingFile::~PendingFile() {
    if (descriptor_ >= 0)
        close(descriptor_); // an unnamed file vanishes with its last descriptor
    if (named_) {
        // Removed before it is forgotten: a termination signal in between removes it again
        // (harmless) instead of leaving it behind.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        clearSignalCleanup();
    }
}

bool PendingFile::moveTo(const std::filesystem::path& finalPath) {
    const bool moved = descriptor_ >= 0 ? moveUnnamedTo(finalPath) : renameTo(finalPath);
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
    return moved;
}

bool PendingFile::renameTo(const std::filesystem::path& finalPath) {
    std::error_code error;
    std::filesystem::rename(path_, finalPath, error);
    if (error)
        return false; // the destructor removes the temporary name
    clearSignalCleanup();
    named_ = false;
    return true;
}

// Gives the unnamed file the name target; 0 or the error number.
int PendingFile::linkUnnamed(const std::filesystem::path& target) const {
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor_);
    return linkat(AT_FDCWD, link.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
}

bool PendingFile::moveUnnamedTo(const std::filesystem::path& finalPath) {
    // A free final name is taken by the link itself: the file never has another name.
    const int error = linkUnnamed(finalPath);
    if (error != EEXIST)
        return error == 0;
    // Replacing a file takes a rename, so the file passes through its hidden name, for the two
    // calls in between. The name is registered first, so a signal right after the link removes it.
    registerSignalCleanup(path_);
    if (linkUnnamed(path_) != 0) {
        clearSignalCleanup();
        return false;
    }
    named_ = true;
    return renameTo(finalPath);
}

} // namespace huecast
