/*
 * Checks the single JSON line that writeProbeReport produces for images described in memory, so no
 * image file is read. Small builders assemble headers and layers into a SourceImage, and report
 * runs the writer into a string. One test compares the whole line; the others mostly look for
 * fragments that include the neighbouring commas and keys, which fixes the order of members as
 * well as their values. Bit depth and pixel aspect have tables of cases, each run as a test of its
 * own.
 */
#include "probe/ProbeReport.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace huecast {
namespace {

// Used through EXPECT_PRED2, which prints both strings on failure, so a miss shows the full line
// next to the fragment sought.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The two indices after red are derived from it: red 1 gives 2 and 3, and a negative red gives -1
// for both. They are not checked against the channel names, so a layer with a single name still
// gets three indices when red is 0.
ImageLayer layer(std::string name, std::vector<std::string> channels, int32_t red,
                 int32_t subimage = 0) {
    return ImageLayer{std::move(name),
                      std::move(channels),
                      red,
                      red < 0 ? -1 : red + 1,
                      red < 0 ? -1 : red + 2,
                      subimage,
                      -1};
}

// Each layer's subimage should be the position of its header in specs; the builder does not check
// this.
SourceImage image(std::vector<OIIO::ImageSpec> specs, std::vector<ImageLayer> layers,
                  size_t selected = 0) {
    SourceImage result;
    result.specs = std::move(specs);
    result.layers = std::move(layers);
    result.selected = selected;
    return result;
}

// For tests where only the header matters: one part and one layer, with red in channel 0.
SourceImage rgbImage(const OIIO::ImageSpec& header) {
    return image({header}, {layer("RGBA", {"R", "G", "B"}, 0)});
}

// Frame number 0 with one file is what gives first 0, last 0 and count 1 in the full line below.
const InputSet singleFile{{0, "shot.exr"}};
const ColorHint noHint{};

std::string report(const SourceImage& source, const InputSet& frames = singleFile,
                   const ColorHint& hint = noHint) {
    std::ostringstream out;
    writeProbeReport(out, source, frames, hint);
    return out.str();
}

// The only comparison of the whole line, so a member added, dropped or moved fails here. The
// spec's constructor sets the display window to the data window's size at the origin, which is why
// both read 1920 by 1080.
TEST(ProbeReport, WritesEveryMemberInOrderOnOneLine) {
    OIIO::ImageSpec header(1920, 1080, 4, OIIO::TypeDesc::HALF);
    SourceImage source = image({header}, {layer("RGBA", {"R", "G", "B", "A"}, 0)});
    EXPECT_EQ(report(source, singleFile, {"ACEScg", "file_rules"}),
              R"({"width":1920,"height":1080,"displayWindow":{"x":0,"y":0,"width":1920,)"
              R"("height":1080},"dataWindow":{"x":0,"y":0,"width":1920,"height":1080},)"
              R"("frames":{"first":0,"last":0,"count":1},"layers":[{"name":"RGBA",)"
              R"("channels":["R","G","B","A"]}],"bitDepth":16,"colorSpaceHint":"ACEScg",)"
              R"("hintSource":"file_rules","pixelAspect":1})"
              "\n");
}

// The first data window starts left of and above the display window, yet the report's width and
// height are the display's 8 and 6, not 4 and 5.
TEST(ProbeReport, SizesComeFromTheDisplayWindowAndDataWindowKeepsItsOrigin) {
    OIIO::ImageSpec inside(4, 5, 3, OIIO::TypeDesc::HALF);
    inside.x = -2;
    inside.y = -3;
    inside.full_x = 0;
    inside.full_y = 0;
    inside.full_width = 8;
    inside.full_height = 6;
    EXPECT_PRED2(contains, report(rgbImage(inside)),
                 R"({"width":8,"height":6,"displayWindow":{"x":0,"y":0,"width":8,)"
                 R"("height":6},"dataWindow":{"x":-2,"y":-3,"width":4,"height":5},)");

    // Here the windows share no row: the display covers rows -1 to 1, the data rows 7 to 16. Both
    // origins must come out as given, neither clipped nor shifted to zero.
    OIIO::ImageSpec outside(12, 10, 3, OIIO::TypeDesc::HALF);
    outside.x = -4;
    outside.y = 7;
    outside.full_x = 3;
    outside.full_y = -1;
    outside.full_width = 2;
    outside.full_height = 3;
    EXPECT_PRED2(contains, report(rgbImage(outside)),
                 R"({"width":2,"height":3,"displayWindow":{"x":3,"y":-1,"width":2,)"
                 R"("height":3},"dataWindow":{"x":-4,"y":7,"width":12,"height":10},)");
}

TEST(ProbeReport, FramesGiveFirstLastAndTheCountOfFilesFound) {
    const SourceImage source = rgbImage(OIIO::ImageSpec(2, 2, 3, OIIO::TypeDesc::HALF));
    // Frames 1001 to 1100 span 100 numbers, but only three files exist, so the count is 3.
    const InputSet withGap{{1001, "a"}, {1002, "b"}, {1100, "c"}};
    EXPECT_PRED2(contains, report(source, withGap),
                 R"("frames":{"first":1001,"last":1100,)"
                 R"("count":3},"layers")");
    const InputSet negative{{-5, "a"}, {-4, "b"}};
    EXPECT_PRED2(contains, report(source, negative),
                 R"("frames":{"first":-5,"last":-4,"count":2},)");
}

// The two parts differ in size, format and pixel aspect, so a value taken from the wrong part
// shows up. The selected layer fx lies in part 1, hence 7 by 3, 32 bits and aspect 2; the layer
// list still covers both parts.
TEST(ProbeReport, MultiPartListsAllLayersAndDescribesThePartOfTheSelectedLayer) {
    OIIO::ImageSpec first(4, 4, 1, OIIO::TypeDesc::HALF);
    OIIO::ImageSpec second(6, 2, 3, OIIO::TypeDesc::FLOAT);
    second.full_width = 7;
    second.full_height = 3;
    second.attribute("PixelAspectRatio", 2.0f);
    const SourceImage source =
        image({first, second},
              {layer("depth", {"depth.Z"}, -1, 0), layer("fx", {"fx.R", "fx.G", "fx.B"}, 0, 1),
               layer("fx.light", {"fx.light.R"}, 0, 1)},
              1);
    const std::string line = report(source);
    EXPECT_PRED2(contains, line,
                 R"({"width":7,"height":3,"displayWindow":{"x":0,"y":0,)"
                 R"("width":7,"height":3},"dataWindow":{"x":0,"y":0,"width":6,)"
                 R"("height":2},)");
    EXPECT_PRED2(contains, line,
                 R"("layers":[{"name":"depth","channels":["depth.Z"]},)"
                 R"({"name":"fx","channels":["fx.R","fx.G","fx.B"]},)"
                 R"({"name":"fx.light","channels":["fx.light.R"]}],"bitDepth":32,)");
    EXPECT_PRED2(contains, line, R"("pixelAspect":2})");
}

struct DepthCase {
    // Becomes the test's name, so it must be unique in the table and hold only characters gtest
    // accepts.
    const char* what;
    OIIO::TypeDesc format;
    // Empty when all channels share format; otherwise one type per channel, in channel order.
    std::vector<OIIO::TypeDesc> channelFormats;
    // Index of the red channel, or -1 for a layer without one.
    int32_t red;
    int bitsPerSample; // 0: no such metadata
    int expected;
};

class ProbeReportBitDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ProbeReportBitDepth, FollowsTheRedChannelTypeUnlessTheReaderSaysOtherwise) {
    const DepthCase& c = GetParam();
    OIIO::ImageSpec header(2, 2, 4, c.format);
    header.channelformats = c.channelFormats;
    // A 0 leaves the attribute out altogether instead of storing a zero.
    if (c.bitsPerSample)
        header.attribute("oiio:BitsPerSample", c.bitsPerSample);
    const SourceImage source = image({header}, {layer("RGBA", {"R", "G", "B", "A"}, c.red)});
    EXPECT_PRED2(contains, report(source),
                 ",\"bitDepth\":" + std::to_string(c.expected) + ",\"colorSpaceHint\"");
}

using TD = OIIO::TypeDesc;
// The cases fix an order of precedence. The reader's own figure wins, even over per-channel types.
// Next comes the per-channel type of red, or of channel 0 when red is -1. If red lies past the
// list, as index 3 does with two entries, the common format decides, giving 32 for float. A type
// with several values counts all its bits: three halves give 48, four bytes give 32.
INSTANTIATE_TEST_SUITE_P(
    Types, ProbeReportBitDepth,
    ::testing::Values(
        DepthCase{"uint8", TD::UINT8, {}, 0, 0, 8}, DepthCase{"uint16", TD::UINT16, {}, 0, 0, 16},
        DepthCase{"half", TD::HALF, {}, 0, 0, 16}, DepthCase{"float", TD::FLOAT, {}, 0, 0, 32},
        DepthCase{"uint32", TD::UINT32, {}, 0, 0, 32},
        DepthCase{"double", TD::DOUBLE, {}, 0, 0, 64},
        DepthCase{"readerSays10", TD::UINT16, {}, 0, 10, 10},
        DepthCase{"readerSays12OnFloat", TD::FLOAT, {}, 0, 12, 12},
        DepthCase{"perChannelRed", TD::FLOAT, {TD::HALF, TD::UINT8, TD::FLOAT, TD::HALF}, 1, 0, 8},
        DepthCase{"noRedTakesChannel0",
                  TD::FLOAT,
                  {TD::HALF, TD::FLOAT, TD::FLOAT, TD::FLOAT},
                  -1,
                  0,
                  16},
        DepthCase{"redBeyondPerChannelList", TD::FLOAT, {TD::HALF, TD::HALF}, 3, 0, 32},
        DepthCase{"readerBeatsPerChannel",
                  TD::FLOAT,
                  {TD::HALF, TD::FLOAT, TD::FLOAT, TD::FLOAT},
                  0,
                  10,
                  10},
        DepthCase{"aggregate", TD(TD::HALF, TD::VEC3), {}, 0, 0, 48},
        DepthCase{"array", TD(TD::UINT8, TD::SCALAR, TD::NOSEMANTICS, 4), {}, 0, 0, 32}),
    [](const auto& test) { return std::string(test.param.what); });

struct AspectCase {
    const char* what;
    // When false the attribute is not set, and value is ignored.
    bool present;
    float value;
    // The exact JSON text expected for the number.
    const char* written;
};

class ProbeReportPixelAspect : public ::testing::TestWithParam<AspectCase> {};

TEST_P(ProbeReportPixelAspect, WritesTheFloatInShortGeneralNotation) {
    const AspectCase& c = GetParam();
    OIIO::ImageSpec header(2, 2, 3, OIIO::TypeDesc::HALF);
    if (c.present)
        header.attribute("PixelAspectRatio", c.value);
    const std::string line = report(rgbImage(header));
    // Matching the end of the line also proves that this member is the last one and that a newline
    // follows the brace.
    EXPECT_TRUE(line.ends_with(std::string(",\"pixelAspect\":") + c.written + "}\n")) << line;
}

// JSON has no number for infinity or NaN, so those values are written as 1, the same as a missing
// attribute.
INSTANTIATE_TEST_SUITE_P(
    Values, ProbeReportPixelAspect,
    ::testing::Values(AspectCase{"two", true, 2.0f, "2"},
                      AspectCase{"anamorphic", true, 1.0925f, "1.0925"},
                      AspectCase{"narrow", true, 0.9f, "0.9"},
                      AspectCase{"sevenDigits", true, 1.2345678f, "1.23457"},
                      AspectCase{"tiny", true, 0.00001f, "1e-05"},
                      AspectCase{"infinite", true, std::numeric_limits<float>::infinity(), "1"},
                      AspectCase{"negativeInfinite", true, -std::numeric_limits<float>::infinity(),
                                 "1"},
                      AspectCase{"notANumber", true, std::numeric_limits<float>::quiet_NaN(), "1"},
                      AspectCase{"absent", false, 0.0f, "1"}),
    [](const auto& test) { return std::string(test.param.what); });

// The second hint does carry a source, yet hintSource must be null too: the two members are null
// together.
TEST(ProbeReport, MissingHintIsNullForBothMembers) {
    const SourceImage source = rgbImage(OIIO::ImageSpec(2, 2, 3, OIIO::TypeDesc::HALF));
    for (const ColorHint& hint : {ColorHint{}, ColorHint{"", "file_rules"}})
        EXPECT_PRED2(contains, report(source, singleFile, hint),
                     R"(,"colorSpaceHint":null,"hintSource":null,"pixelAspect")");
}

// Quotes and backslashes get a backslash, tab and newline become four-digit hex escapes, and the
// UTF-8 bytes of the accented letters pass through unchanged.
TEST(ProbeReport, QuotesOddNamesAndStaysOneLine) {
    OIIO::ImageSpec header(2, 2, 3, OIIO::TypeDesc::HALF);
    const SourceImage source = image(
        {header}, {layer("a\"b\\c\td\ne", {"a\"b\\c\td\ne.R", "\xc3\xa9t\xc3\xa9.G", "B"}, 0)});
    const std::string line = report(source, singleFile, {"sp\"ace\n", "file_rules"});
    EXPECT_PRED2(contains, line,
                 R"("layers":[{"name":"a\"b\\c\u0009d\u000ae",)"
                 R"("channels":["a\"b\\c\u0009d\u000ae.R",)"
                 "\"\xc3\xa9t\xc3\xa9.G\",\"B\"]}],");
    EXPECT_PRED2(contains, line, R"("colorSpaceHint":"sp\"ace\u000a","hintSource":"file_rules")");
    // The first newline found is the final character, so none of the names broke the line.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

} // namespace
} // namespace huecast
