/*
 * Runs ffprobe and turns its text output into maps that tests can compare, and builds the filter
 * text for decoding with ffmpeg. Tags read from a stream and tags given as a line of words end up
 * under the same keys, so colorTags and colorTagsOf results can be compared directly.
 */
#include "VideoTools.h"

#include "Blackbox.h"
#include "Text.h"

#include <sstream>

namespace huecast::test {

void VideoToolsTest::SetUp() {
    // A skip raised in SetUp also keeps the test's body from running.
    if (const std::string missing = missingPrograms({"ffmpeg", "ffprobe"}); !missing.empty())
        GTEST_SKIP() << missing;
}

std::string tenBitDecodeGraph(int width, int height, const std::string& zimgMatrix) {
    // For width 5 a chroma plane has 3 samples a row, doubled to 6 and cropped to 5, so each
    // sample still covers its own pair of pixels.
    const std::string crop =
        "crop=" + std::to_string(width) + ":" + std::to_string(height) + ":0:0";
    return "[0:v]extractplanes=y+u+v[y][u][v];"
           "[u]scale=2*iw:2*ih:flags=neighbor," +
           crop + "[cb];[v]scale=2*iw:2*ih:flags=neighbor," + crop +
           "[cr];[y][cb][cr]mergeplanes=0x001020:yuv444p10le,zscale=matrixin=" + zimgMatrix +
           ":rangein=limited,format=gbrpf32le";
}

std::map<std::string, std::string> probeStream(const std::string& file,
                                               const std::string& workingDirectory) {
    const std::string out = toolOutput(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,pix_fmt,color_primaries,color_transfer,color_space,color_range,"
         "chroma_location",
         "-of", "default=noprint_wrappers=1", file},
        workingDirectory);
    // Each line is split at its first "=", so a value may contain another; lines without one are
    // ignored.
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (const size_t equals = line.find('='); equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    return fields;
}

std::map<std::string, std::string> colorTags(std::map<std::string, std::string> fields) {
    // The prefix drops codec_name, pix_fmt and chroma_location.
    std::erase_if(fields, [](const auto& field) { return !field.first.starts_with("color_"); });
    return fields;
}

std::map<std::string, std::string> colorTagsOf(const std::string& tags) {
    const std::vector<std::string> t = words(tags);
    if (t.size() != 4)
        return {};
    return {{"color_primaries", t[0]},
            {"color_transfer", t[1]},
            {"color_space", t[2]},
            {"color_range", t[3]}};
}

} // namespace huecast::test
