// The config line of a configuration whose menus are ordered by its active lists, against the
// colour library's Python bindings' reading of it and against the order by hand.
#include "config/ConfigReport.h"

#include "ConfigFixture.h"
#include "ConfigReader.h"
#include "Fixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;
using json = nlohmann::json;

namespace huecast {
namespace {

std::vector<std::string> names(const json& list) {
    std::vector<std::string> result;
    for (const json& item : list)
        result.push_back(item.at("name").get<std::string>());
    return result;
}

TEST(ConfigReport, MenusFollowTheActiveListsAndTheLibraryReadsTheSame) {
    OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
    const test::TempDir dir;
    const std::string file = test::writeConfig(dir, "config.ocio", test::orderedConfig);
    const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(file.c_str());
    ConfigRequest request;
    request.config = file;
    request.colorSpace = "lin";
    const std::string line = configReportLine(request, config);
    ASSERT_TRUE(line.ends_with("}\n"));
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line";

    // Displays: the active ones in the active list's order, then the inactive ones as
    // declared. Colour spaces: as declared, each saying whether it is active.
    const json report = json::parse(line);
    EXPECT_EQ(names(report.at("displays")), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
    EXPECT_EQ(names(report.at("colorSpaces")),
              (std::vector<std::string>{"old", "lin", "out", "broken_cs", "shot_cs"}));
    EXPECT_EQ(report.at("colorSpaces").at(0).at("active"), false);
    EXPECT_EQ(report.at("colorSpaces").at(1).at("active"), true);

    test::writeText((dir / "line").string(), line);
    test::expectConfigReaderAgrees(
        {"describe", file, "--colorspace", "lin", (dir / "line").string()});
}

TEST(ConfigReport, AnUnknownColourSpaceIsTheLibrarysRefusal) {
    OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
    ConfigRequest request;
    request.colorSpace = "Nope";
    EXPECT_THROW(configReportLine(request, OCIO::Config::CreateFromFile(request.config.c_str())),
                 OCIO::Exception);
}

} // namespace
} // namespace huecast
