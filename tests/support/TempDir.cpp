#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace huecast::test {

TempDir::TempDir() {
    std::string model = (std::filesystem::temp_directory_path() / "huecast-test-XXXXXX").string();
    if (!mkdtemp(model.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = model;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

} // namespace huecast::test
