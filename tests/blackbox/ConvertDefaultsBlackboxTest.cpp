// The display and view convert takes when the command line leaves them out, checked against the
// colour library's own reading of each configuration (tests/support/config_menus.py): a run
// without them gives the bytes of a run naming that pair, and config reports the same pair.
#include "ConfigReader.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "StdinFrames.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace huecast {
namespace {

using test::ProcessResult;

const std::string studioConfig = "ocio://studio-config-latest";

// tests/support/fixtures/menus.ocio: no Rec.1886 display, and neither the first declared display
// nor its first declared view is a default: the active lists put Theatre and Flat first. Each
// view transform is a different curve, so a wrong choice shows in the bytes.
const std::string ownConfig = test::fixturePath("menus.ocio");

// The display and view the library's reading says convert takes, given display or none.
std::vector<std::string> libraryDefaults(const std::string& config, const std::string& display) {
    std::vector<std::string> args{"defaults", config};
    if (!display.empty())
        args.push_back(display);
    return test::linesOf(test::configMenus(args));
}

struct DefaultCase {
    std::string name;
    std::string config;  // a file; empty: the default configuration, --config left out
    std::string display; // the only colour option given; empty: none
    std::string format;
    std::string otherView; // a view of the same display, whose bytes must differ
};

class ConvertDefaults : public testing::TestWithParam<DefaultCase> {};

TEST_P(ConvertDefaults, RunWithoutTheNamesIsTheRunNamingTheLibrarysPair) {
    const DefaultCase& c = GetParam();
    const std::string config = c.config.empty() ? studioConfig : c.config;
    const std::vector<std::string> pair = libraryDefaults(config, c.display);
    ASSERT_EQ(pair.size(), 2u);

    const int width = 20, height = 10;
    const std::string frame = test::sceneFrame(width, height, 7);
    const auto convert = [&](const std::vector<std::string>& colour) {
        std::vector<std::string> args{"convert",
                                      "--stdin-float",
                                      "20x10",
                                      "--frames",
                                      "1",
                                      "--src",
                                      c.config.empty() ? "ACEScg" : "lin",
                                      "--yuv-format",
                                      c.format,
                                      "--out-yuv",
                                      "-"};
        if (!c.config.empty())
            args.insert(args.end(), {"--config", config});
        args.insert(args.end(), colour.begin(), colour.end());
        const ProcessResult r = test::runHuecast(args, test::longRun(frame));
        EXPECT_EQ(r.status, 0) << test::commandText(args) << "\n" << r.err;
        EXPECT_EQ(r.err, "") << test::commandText(args);
        return r.out;
    };
    std::vector<std::string> given;
    if (!c.display.empty())
        given = {"--display", c.display};
    const std::string implicit = convert(given);
    const size_t sampleBytes = c.format == "yuv420p" ? 1 : 2;
    EXPECT_EQ(implicit.size(), sampleBytes * (width * height + 2 * (width / 2) * (height / 2)));
    EXPECT_TRUE(implicit == convert({"--display", pair[0], "--view", pair[1]}))
        << "not the bytes of " << pair[0] << " / " << pair[1];
    EXPECT_FALSE(implicit == convert({"--display", pair[0], "--view", c.otherView}))
        << "the frame does not tell " << pair[1] << " from " << c.otherView;

    // config names the same pair for the application's menus (names here need no escaping).
    if (c.display.empty()) {
        std::vector<std::string> args{"config", "--json"};
        if (!c.config.empty())
            args.insert(args.end(), {"--config", config});
        const ProcessResult line = test::runHuecast(args, test::longRun());
        ASSERT_EQ(line.status, 0) << line.err;
        EXPECT_NE(line.out.find("\"convertDefaults\":{\"display\":\"" + pair[0] + "\",\"view\":\"" +
                                pair[1] + "\"}"),
                  std::string::npos)
            << line.out;
    }
}

// Before, only the default configuration's Rec.1886 display worked unnamed: the PQ display took
// its SDR view into a PQ stream, P3 and any configuration of one's own failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertDefaults,
    testing::Values(DefaultCase{"DefaultConfigNoOptions", "", "", "yuv420p", "Un-tone-mapped"},
                    DefaultCase{"DefaultConfigPqDisplayOnly", "", "Rec.2100-PQ - Display",
                                "yuv420p10le", "ACES 2.0 - SDR 100 nits (Rec.709)"},
                    DefaultCase{"DefaultConfigP3DisplayOnly", "", "Display P3 - Display", "yuv420p",
                                "Un-tone-mapped"},
                    DefaultCase{"OwnConfigNoOptions", ownConfig, "", "yuv420p", "Soft"},
                    DefaultCase{"OwnConfigNoOptionsTenBit", ownConfig, "", "p010le", "Soft"},
                    DefaultCase{"OwnConfigDisplayOnly", ownConfig, "Monitor", "yuv420p10le",
                                "Soft"}),
    [](const testing::TestParamInfo<DefaultCase>& param) { return param.param.name; });

} // namespace
} // namespace huecast
