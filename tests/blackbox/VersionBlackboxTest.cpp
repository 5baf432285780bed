// `huecast --version`: its line against the project's version and the versions the loaded
// libraries report of themselves (tests/support/config_reader.py), and against its schema.
#include "ConfigReader.h"
#include "SchemaVerdicts.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace huecast {
namespace {

using test::TempDir;

TEST(VersionBlackbox, LineNamesTheLoadedLibraries) {
    TempDir dir;
    const std::string file = test::huecastLineFile(dir, {"--version"});
    test::expectConfigReaderAgrees(
        {"version", std::string(HUECAST_SOURCE_DIR) + "/CMakeLists.txt", file});
}

TEST(VersionBlackbox, LineIsValidAgainstItsSchema) {
    TempDir dir;
    std::string version;
    test::huecastLineFile(dir, {"--version"}, &version);
    EXPECT_EQ(test::schemaVerdicts("version", {version}), std::vector<std::string>{"valid"});
}

} // namespace
} // namespace huecast
