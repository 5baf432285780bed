// The pipelines README.md gives under "Pipelines with ffmpeg", run as written: huecast between
// ffmpeg reading a plate and ffmpeg encoding a movie, whose tags ffprobe reads back.
#include "Blackbox.h"
#include "DisplaySignal.h"
#include "NoiseSequence.h"
#include "ReadmeBlocks.h"
#include "RunProcess.h"
#include "Text.h"
#include "VideoTools.h"

#include <OpenImageIO/typedesc.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::toolOutput;

class ReadmePipelinesBlackbox : public test::VideoToolsTest {};

// Every pipeline of the README's block, run as written at a thirtieth of its frame sizes from
// plate.mov or shots/plate.%04d.exr (1920x1080 ACEScg), writes a movie tagged with what
// `config --json` reports for the display it converts for (the default display when it names
// none).
TEST_F(ReadmePipelinesBlackbox, TagTheirMovies) {
    const std::vector<std::string> pipelines = test::shellBlockCommands(
        fs::path(HUECAST_SOURCE_DIR) / "README.md", "## Pipelines with ffmpeg");
    ASSERT_FALSE(pipelines.empty()) << "README.md's \"Pipelines with ffmpeg\" block is missing";
    const std::string line = test::configLineFile(dir);

    // build/huecast as the README writes it, and huecast on PATH.
    fs::create_directories(dir / "build");
    fs::create_directories(dir / "bin");
    fs::create_symlink(test::huecastBinary(), dir / "build" / "huecast");
    fs::create_symlink(test::huecastBinary(), dir / "bin" / "huecast");
    const char* path = std::getenv("PATH");
    const std::vector<std::string> environment{"PATH=" + (dir / "bin").string() + ":" +
                                               (path ? path : "/usr/bin:/bin")};
    test::writeNoiseSequence(dir / "shots", {.pattern = "plate.%04d.exr",
                                             .count = 3,
                                             .width = 64,
                                             .height = 36,
                                             .type = OIIO::TypeDesc::HALF,
                                             .high = 2.0f,
                                             .seed = 41,
                                             .interopId = "lin_ap1_scene"});

    for (const std::string& written : pipelines) {
        SCOPED_TRACE(written);
        const std::string pipeline = test::withFrameSizesDividedBy(written, 30);
        ASSERT_FALSE(pipeline.empty()) << "a frame size is not a multiple of 30x30";
        std::smatch match;
        std::string display = "Rec.1886 Rec.709 - Display";
        if (std::regex_search(pipeline, match, std::regex("--display ('([^']+)'|([^ ']+))")))
            display = match[2].matched ? match[2] : match[3];
        const std::string movie = test::words(pipeline).back();
        fs::remove(dir / movie);
        if (pipeline.find("plate.mov") != std::string::npos) {
            ASSERT_TRUE(std::regex_search(pipeline, match, std::regex("--frames ([0-9]+)")));
            fs::remove(dir / "plate.mov");
            toolOutput({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=64x36:rate=24",
                        "-frames:v", match[1], "-c:v", "png", (dir / "plate.mov").string()});
        }
        toolOutput({"bash", "-o", "pipefail", "-c", pipeline}, dir.path().string(), environment);
        const std::string tags = test::reportedTags(line, display);
        ASSERT_NE(tags, "null") << display;
        const std::map<std::string, std::string> fields =
            test::probeStream(movie, dir.path().string());
        EXPECT_EQ(test::colorTags(fields), test::colorTagsOf(tags)) << display;
        // huecast's chroma is a 2x2 average: centre-sited.
        EXPECT_EQ(fields.count("chroma_location") ? fields.at("chroma_location") : "", "center")
            << display;
    }
}

} // namespace
} // namespace huecast
