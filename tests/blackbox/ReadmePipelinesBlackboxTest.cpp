// The pipelines doc/video.md gives under "Pipelines with ffmpeg", run as written: huecast between
// ffmpeg reading a plate and ffmpeg encoding a movie, whose tags ffprobe reads back; and the
// README's example of each command, which must print what the README shows.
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
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::toolOutput;

class ReadmePipelinesBlackbox : public test::VideoToolsTest {};

// Every pipeline of the guide's block, run as written at a thirtieth of its frame sizes from
// plate.mov or shots/plate.%04d.exr (1920x1080 ACEScg), writes a movie tagged with what
// `config --json` reports for the display it converts for (the default display when it names
// none).
TEST_F(ReadmePipelinesBlackbox, TagTheirMovies) {
    const std::vector<std::string> pipelines = test::shellBlockCommands(
        fs::path(HUECAST_SOURCE_DIR) / "doc" / "video.md", "## Pipelines with ffmpeg");
    ASSERT_FALSE(pipelines.empty()) << "doc/video.md's \"Pipelines with ffmpeg\" block is missing";
    const std::string line = test::configLineFile(dir);

    // build/huecast as the guide writes it, and huecast on PATH.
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

// The README's examples on the demo's sequence (eight 320x180 half-float ACEScg frames in
// out/demo): each command shown with its output prints exactly that, and the convert pipeline
// writes its progress and a movie tagged as BT.709.
TEST_F(ReadmePipelinesBlackbox, FrontPageExamplesPrintWhatTheyShow) {
    const fs::path readme = fs::path(HUECAST_SOURCE_DIR) / "README.md";
    const std::string section = "## One example per command";
    const std::vector<test::Transcript> shown = test::transcripts(readme, section);
    const std::vector<std::string> pipelines = test::shellBlockCommands(readme, section);
    ASSERT_FALSE(shown.empty()) << "README.md's examples show no command with its output";
    ASSERT_FALSE(pipelines.empty()) << "README.md's examples hold no convert pipeline";
    fs::create_directories(dir / "build");
    fs::create_symlink(test::huecastBinary(), dir / "build" / "huecast");
    test::writeNoiseSequence(dir / "out" / "demo", {.pattern = "sample.%04d.exr",
                                                    .count = 8,
                                                    .width = 320,
                                                    .height = 180,
                                                    .type = OIIO::TypeDesc::HALF,
                                                    .interopId = "lin_ap1_scene"});

    for (const test::Transcript& example : shown) {
        SCOPED_TRACE(example.command);
        EXPECT_EQ(
            toolOutput({"bash", "-o", "pipefail", "-c", example.command}, dir.path().string()),
            example.output);
    }
    for (const std::string& pipeline : pipelines) {
        SCOPED_TRACE(pipeline);
        toolOutput({"bash", "-o", "pipefail", "-c", pipeline}, dir.path().string());
    }
    std::ifstream progress(dir / "progress.log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(progress), {}), test::progressLines(8, 8));
    const std::map<std::string, std::string> fields =
        test::probeStream("preview.mp4", dir.path().string());
    EXPECT_EQ(test::colorTags(fields),
              test::colorTagsOf(
                  test::reportedTags(test::configLineFile(dir), "Rec.1886 Rec.709 - Display")));
}

} // namespace
} // namespace huecast
