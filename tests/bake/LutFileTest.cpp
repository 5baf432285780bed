// LUT files read back by the colour library's own file readers: the error the line reports is
// the error of what those readers apply, and the file appears whole or not at all.
#include "bake/LutFile.h"

#include "color/LutError.h"
#include "core/Error.h"

#include "ExpectError.h"
#include "TempDir.h"

#include "StudioConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace huecast {
namespace {

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

class LutFileTest : public testing::Test {
protected:
    const OCIO::ConstConfigRcPtr& config = test::studioConfig();

    static BakeRequest request(LutFormat format, const std::string& file) {
        BakeRequest r;
        r.srcColorSpace = "ACEScg";
        r.lutFormat = format;
        r.lutFile = file;
        r.lutSize = 17;
        return r;
    }
};

// The samples are the ones the error is measured on, spaced through the file's shaper; the
// processor applying the file is the library's reader of it, with the interpolation it defaults
// to for the format.
TEST_F(LutFileTest, ReportedErrorIsThatOfTheLibrarysReadingOfTheFile) {
    for (const LutFormat format : {LutFormat::clf, LutFormat::cube}) {
        const bool cube = format == LutFormat::cube;
        SCOPED_TRACE(cube ? "cube" : "clf");
        const test::TempDir dir;
        const std::string file = (dir / (cube ? "view.cube" : "view.clf")).string();
        const BakeRequest asked = request(format, file);
        const BakedView view = resolveBakedView(asked, config);
        const json line = json::parse(lutFileLine(asked, view, config));
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{fs::path(file).filename()});

        const OCIO::FileTransformRcPtr read = OCIO::FileTransform::Create();
        read->setSrc(file.c_str());
        const OCIO::ConstCPUProcessorRcPtr applied =
            config->getProcessor(read)->getDefaultCPUProcessor();
        LutShaper shaper = chooseShaper(config, "ACEScg", *view.exact, 17);
        if (cube)
            shaper = asTable(shaper, cubeShaperPoints);
        EXPECT_EQ(line.at("lut").at("shaper").at("kind"), shaperKindName(shaper.kind));
        const LutError measured =
            measureLutError(lutErrorSamples(shaper, 17), *view.exact, ViewProcessor(applied));
        const json& error = line.at("error");
        EXPECT_NEAR(error.at("maxFloat").get<double>(), measured.maxFloat,
                    1e-5 * measured.maxFloat);
        EXPECT_NEAR(error.at("bits10").at("p999").get<double>(), measured.tenBit.p999,
                    1e-5 * measured.tenBit.p999);
        EXPECT_NEAR(error.at("bits8").at("max").get<double>(), measured.eightBit.max,
                    1e-5 * measured.eightBit.max);
        EXPECT_EQ(error.at("samples").get<size_t>(), measured.samples);
        EXPECT_EQ(line.at("lut").at("size"), 17);
        EXPECT_EQ(line.at("lut").at("file"), file);
    }
}

TEST_F(LutFileTest, AFileThatCannotBeWrittenLeavesNothing) {
    const test::TempDir dir;
    for (const fs::path& target : {dir / "missing" / "view.clf", dir.path()}) {
        SCOPED_TRACE(target.string());
        const BakeRequest asked = request(LutFormat::clf, target.string());
        const BakedView view = resolveBakedView(asked, config);
        try {
            lutFileLine(asked, view, config);
            ADD_FAILURE() << "written";
        } catch (const Error& e) {
            EXPECT_EQ(&e.failure(), &failures::cannotWriteOutput);
            EXPECT_EQ(e.detail.path, target.string());
        }
        EXPECT_TRUE(namesIn(dir.path()).empty());
    }
}

} // namespace
} // namespace huecast
