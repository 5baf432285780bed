// Moves the process into a directory, and back to the one it found when the object goes.
#pragma once

#include <filesystem>

namespace huecast::test {

class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& to);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

} // namespace huecast::test
