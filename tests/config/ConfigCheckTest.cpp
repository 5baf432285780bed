// Every processor of a configuration built once: exactly the broken items are reported, in the
// configuration's order, and the job's context variables decide what a path resolves to.
#include "config/ConfigCheck.h"

#include "color/ColorProcessor.h"

#include "ConfigFixture.h"
#include "ConfigReader.h"
#include "Fixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {
namespace {

// Kind, name and display of each problem, one a line.
std::vector<std::string> described(const std::vector<ConfigProblem>& problems) {
    std::vector<std::string> lines;
    for (const ConfigProblem& problem : problems)
        lines.push_back(std::string(kindName(problem.kind)) + " " + problem.name +
                        (problem.display.empty() ? "" : " on " + problem.display));
    return lines;
}

TEST(ConfigCheck, ReportsExactlyTheBrokenItemsInTheConfigurationsOrder) {
    OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
    const test::TempDir dir;
    const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(
        test::writeConfig(dir, "config.ocio", test::orderedConfig).c_str());

    const std::vector<ConfigProblem> problems = checkConfig(config, colorContext(config, {}));
    EXPECT_EQ(described(problems),
              (std::vector<std::string>{"view Broken on Alpha", "colorSpace broken_cs",
                                        "colorSpace shot_cs", "look broken_look",
                                        "namedTransform broken_nt"}));
    const char* const files[] = {"missing_cs.cube", "missing_cs.cube", "grade.cube",
                                 "missing_look.cube", "missing_nt.cube"};
    for (size_t i = 0; i < problems.size() && i < std::size(files); ++i)
        EXPECT_NE(problems[i].message.find(files[i]), std::string::npos) << problems[i].message;

    // With the variable set to a directory that holds the file, that space builds.
    test::writeText((dir / "grade.cube").string(), "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
    const std::vector<ConfigProblem> shot =
        checkConfig(config, colorContext(config, {{"SHOT", dir.path().string()}}));
    EXPECT_EQ(described(shot),
              (std::vector<std::string>{"view Broken on Alpha", "colorSpace broken_cs",
                                        "look broken_look", "namedTransform broken_nt"}));
}

} // namespace
} // namespace huecast
