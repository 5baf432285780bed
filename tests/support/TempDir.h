// A fresh temporary directory, removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace huecast::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes each text under its relative path below root, making the directories it needs: a fake
// tree of system files.
void writeFiles(const std::filesystem::path& root, const std::map<std::string, std::string>& files);

// The names of the entries of a directory, sorted; none when it does not exist.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

// Whether this directory's file system takes unnamed files (O_TMPFILE).
bool unnamedFilesIn(const std::filesystem::path& directory);

} // namespace huecast::test
