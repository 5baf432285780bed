// A temporary output file that does not outlive a failed or interrupted write.
#pragma once

#include <filesystem>

namespace huecast {

class PendingFile {
public:
    enum class Naming {
        // The writer creates the file at path; a termination or fatal signal removes it, but
        // SIGKILL cannot be caught and leaves it behind.
        Named,
        // The constructor opens an unnamed file in path's directory (Linux O_TMPFILE), written
        // through descriptor(); it gets a name only in moveTo, when complete, so nothing
        // half-written survives any end of the process, SIGKILL included. Where the file system
        // refuses unnamed files (kernels before 3.11, older NFS, some FUSE file systems), /proc
        // is missing (needed to name the file) or the open fails for any other reason, this is
        // Named, and the write reports any failure to create the file.
        UnnamedWherePossible,
    };

    // Takes charge of path (not yet created): the file itself (Named), or the hidden name the
    // finished unnamed file passes through on its way to its final name.
    explicit PendingFile(std::filesystem::path path, Naming naming = Naming::Named);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // True when the file is unnamed: write it through descriptor(), not through path().
    bool unnamed() const { return descriptor_ >= 0; }
    // The unnamed file, open for writing; -1 when the file is named.
    int descriptor() const { return descriptor_; }

    // Moves the file to its final name in one step, replacing a file there; false (and the file
    // removed) on failure. An unnamed file is linked under the final name when that is free;
    // otherwise it is linked as path() and renamed over the file there.
    bool moveTo(const std::filesystem::path& finalPath);

private:
    bool renameTo(const std::filesystem::path& finalPath);
    int linkUnnamed(const std::filesystem::path& target) const;
    bool moveUnnamedTo(const std::filesystem::path& finalPath);

    std::filesystem::path path_;
    int descriptor_ = -1; // the unnamed file while it is open
    bool named_ = false;  // path_ is a temporary file of ours, to remove unless moved into place
};

} // namespace huecast
