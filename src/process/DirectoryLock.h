// A run's claim on a range of frame numbers in a directory, for as long as the object lives: a
// lock on the directory itself, so that it leaves no file behind and ends with the process
// however the process ends. Claims of disjoint ranges coexist; a claim that overlaps another
// open claim of the directory, in this process or another, is refused.
#pragma once

#include <cstdint>
#include <filesystem>

namespace huecast {

class DirectoryLock {
public:
    // Opens the directory and claims first..last (inclusive) without waiting for the claim. A
    // directory that cannot be opened, or a file system without such locks (NFS, some FUSE file
    // systems), claims nothing and is not held elsewhere.
    DirectoryLock(const std::filesystem::path& directory, int64_t first, int64_t last);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Another claim overlaps this one: nothing was claimed.
    bool heldElsewhere() const { return heldElsewhere_; }

private:
    int descriptor_ = -1;
    bool heldElsewhere_ = false;
};

} // namespace huecast
