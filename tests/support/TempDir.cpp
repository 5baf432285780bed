/*
 * Gives each test a directory of its own that is deleted with the object, and helps fill and
 * inspect directories.
 */
#include "TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace huecast::test {

TempDir::TempDir() {
    std::string model = (std::filesystem::temp_directory_path() / "huecast-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the path is taken from the string only after
    // the call.
    if (!mkdtemp(model.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = model;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away its own access to the directory, which would block the removal.
    // The error code keeps both calls from throwing in a destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void writeFiles(const std::filesystem::path& root,
                const std::map<std::string, std::string>& files) {
    for (const auto& [path, text] : files) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(directory))
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

bool unnamedFilesIn(const std::filesystem::path& directory) {
    // O_TMPFILE makes a file with no name, so the probe leaves nothing behind once closed.
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace huecast::test
