/*
 * Saves the process-wide current directory before changing it; if the change throws, no destructor
 * runs and nothing needs restoring.
 */
#include "WorkingDirectory.h"

#include <system_error>

namespace huecast::test {

WorkingDirectory::WorkingDirectory(const std::filesystem::path& to)
    : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored; // a destructor must not throw
    std::filesystem::current_path(saved_, ignored);
}

} // namespace huecast::test
