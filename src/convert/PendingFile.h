// A temporary output file that does not outlive a failed or interrupted write.
#pragma once

#include <filesystem>

namespace huecast {

class PendingFile {
public:
    // Takes charge of path (not yet created); a termination signal removes it too, so a
    // cancelled run leaves nothing half-written behind.
    explicit PendingFile(std::filesystem::path path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Moves the file to its final name in one step; false (and the file removed) on failure.
    bool moveTo(const std::filesystem::path& finalPath);

private:
    std::filesystem::path path_;
    bool pending_ = true;
};

} // namespace huecast
