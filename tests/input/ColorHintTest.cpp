/*
 * Writes tiny images with chosen colour metadata, opens them again, and checks which colour space
 * computeColorHint names and which source it credits. A case pairs a writer function with a file
 * name and a kind of OCIO configuration: the name decides which file rule matches, and the
 * configuration decides which identifiers resolve. Writers read back metadata that a case depends
 * on, so a format library that drops or renames an attribute shows up as a failed fixture and not
 * as a wrong hint. The last tests call chromaticitiesToInteropId directly, without files.
 */
#include "input/ColorHint.h"
#include "input/ColorInteropId.h"

#include "Fixtures.h"
#include "TempDir.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfChromaticitiesAttribute.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIntAttribute.h>
#include <OpenEXR/ImfMultiPartInputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {
namespace {

using test::TempDir;

// Primaries and white point as red x, y, green x, y, blue x, y, white x, y.
using Primaries = std::array<float, 8>;

// These sets are both written into headers and listed in knownPrimaries as expected matches.
// rec709 and adobeRgb differ only in green (0.30, 0.60 against 0.21, 0.71), and four sets share
// one white point, so a match has to compare the primaries as well as the white.
constexpr Primaries ap0{0.7347f, 0.2653f, 0.0f, 1.0f, 0.0001f, -0.077f, 0.32168f, 0.33767f};
constexpr Primaries ap1{0.713f, 0.293f, 0.165f, 0.830f, 0.128f, 0.044f, 0.32168f, 0.33767f};
constexpr Primaries rec709{0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3290f};
constexpr Primaries p3d65{0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.3127f, 0.3290f};
constexpr Primaries rec2020{0.708f, 0.292f, 0.170f, 0.797f, 0.131f, 0.046f, 0.3127f, 0.3290f};
constexpr Primaries adobeRgb{0.64f, 0.33f, 0.21f, 0.71f, 0.15f, 0.06f, 0.3127f, 0.3290f};

// Imf::Chromaticities takes red, green, blue and white as x, y pairs, the same order as Primaries,
// so the floats pair up without reordering.
Imf::Chromaticities chromaticities(const Primaries& p) {
    return {{p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}, {p[6], p[7]}};
}

// ---- Configurations --------------------------------------------------------------------------

const char* const plateRules = R"(
  - !<Rule> {name: Plates, colorspace: scene_linear, pattern: "*plate*", extension: "*"}
  - !<Rule> {name: Default, colorspace: default})";

// A pattern "*" rule for OpenEXR files and one for everything, before the default rule.
const char* const catchAllRules = R"(
  - !<Rule> {name: ExrFiles, colorspace: ACES2065-1, pattern: "*", extension: "exr"}
  - !<Rule> {name: Everything, colorspace: sRGB Display, pattern: "*", extension: "*"}
  - !<Rule> {name: Default, colorspace: default})";

// Each fragment starts with a line break because configText appends it straight after a YAML key
// or after the previous fragment. The alias "cg" differs from the interop identifier, so a case
// can tell that plain aliases resolve too.
const char* const coreSpaces = R"(
  - !<ColorSpace> {name: ACEScg, aliases: [lin_ap1_scene, cg], interop_id: lin_ap1_scene}
  - !<ColorSpace> {name: Raw, isdata: true})";

// sRGB Display has no alias srgb_rec709_scene. That gap is deliberate for the cases: the
// identifier read from PNG files stays unresolved unless textureSpace is added.
const char* const moreSpaces = R"(
  - !<ColorSpace> {name: ACES2065-1, aliases: [lin_ap0_scene], interop_id: lin_ap0_scene}
  - !<ColorSpace> {name: Linear Rec.709, aliases: [lin_rec709_scene]}
  - !<ColorSpace> {name: sRGB Display, aliases: [srgb_rec709_display, srgb_display]})";

// The one fragment that knows srgb_rec709_scene, so ConfigKind::Texture is what makes that
// metadata resolve.
const char* const textureSpace = R"(
  - !<ColorSpace> {name: sRGB Texture, aliases: [srgb_rec709_scene]})";

// The kinds differ only in which spaces and which file rules they hold; roles, display and view
// are the same for each. A case picks the kind in which the identifier it tests is known, or is
// missing.
enum class ConfigKind {
    Full,     // knows linear Rec.709, sRGB display, AP0 and AP1; plate rule
    Texture,  // Full plus srgb_rec709_scene
    Sparse,   // only ACEScg and Raw; plate rule
    CatchAll, // Full's spaces with pattern "*" rules
};

// Builds the YAML text from the fragments above. The Plates rule names the role scene_linear, not
// the space ACEScg behind it, which is why cases decided by that rule expect "scene_linear".
std::string configText(ConfigKind kind) {
    std::string spaces = coreSpaces;
    // catchAllRules refers to ACES2065-1 and sRGB Display, so the CatchAll kind needs these spaces
    // as well as Full and Texture.
    if (kind != ConfigKind::Sparse)
        spaces += moreSpaces;
    if (kind == ConfigKind::Texture)
        spaces += textureSpace;
    return std::string("ocio_profile_version: 2.5\n"
                       "roles:\n"
                       "  default: Raw\n"
                       "  scene_linear: ACEScg\n"
                       "file_rules:") +
           (kind == ConfigKind::CatchAll ? catchAllRules : plateRules) +
           "\n"
           "displays:\n"
           "  Screen:\n"
           "    - !<View> {name: Raw, colorspace: Raw}\n"
           "colorspaces:" +
           spaces + "\n";
}

// The configuration shares the directory with the test image, so no case may name its image
// config.ocio.
OCIO::ConstConfigRcPtr loadConfig(const TempDir& dir, ConfigKind kind) {
    const std::string path = (dir / "config.ocio").string();
    test::writeText(path, configText(kind));
    return OCIO::Config::CreateFromFile(path.c_str());
}

// ---- Fixtures --------------------------------------------------------------------------------

std::string exrString(const std::string& path, int part, const char* name) {
    Imf::MultiPartInputFile file(path.c_str());
    // The typed lookup gives null for a missing attribute and also for one of another type, so
    // both come back as "<absent>". An empty string attribute comes back as "", which keeps the
    // two situations apart.
    const auto* attribute = file.header(part).findTypedAttribute<Imf::StringAttribute>(name);
    return attribute ? attribute->value() : "<absent>";
}

// An OpenEXR file written through OpenImageIO; checks that the header carries what the test
// relies on, since the writer renames or drops some attributes.
void writeExrViaOiio(const std::string& path, const char* interopId, const Primaries* primaries) {
    // A null interopId or primaries leaves that attribute out, and the checks below then require
    // it to be absent from the file.
    OIIO::ImageSpec spec = test::rgbSpec(2, 2);
    if (interopId)
        spec.attribute("colorInteropID", interopId);
    if (primaries)
        spec.attribute("chromaticities", OIIO::TypeDesc(OIIO::TypeDesc::FLOAT, 8),
                       primaries->data());
    test::writeImage(path, spec);
    EXPECT_EQ(exrString(path, 0, "colorInteropID"), interopId ? interopId : "<absent>");
    // A colour space string added by the writer could decide the hint before the chromaticities
    // are looked at, so the file must not have one.
    EXPECT_EQ(exrString(path, 0, "oiio:ColorSpace"), "<absent>");
    Imf::MultiPartInputFile file(path.c_str());
    const auto* chroma =
        file.header(0).findTypedAttribute<Imf::ChromaticitiesAttribute>("chromaticities");
    // A failed ASSERT leaves only this function; the test body stops later, at its own HasFailure
    // check. Passing it also guarantees that chroma is not null when it is dereferenced below.
    ASSERT_EQ(chroma != nullptr, primaries != nullptr);
    if (primaries) {
        EXPECT_EQ(chroma->value(), chromaticities(*primaries));
    }
}

// An OpenEXR file written with OpenEXR itself, for headers OpenImageIO will not write (an empty
// colorInteropID, a raw oiio:ColorSpace string, an attribute of the wrong type).
void writeExrHeader(const std::string& path, const std::function<void(Imf::Header&)>& fill) {
    Imf::Header header(2, 2);
    for (const char* channel : {"R", "G", "B"})
        header.channels().insert(channel, Imf::Channel(Imf::FLOAT));
    // The caller's attributes must go in before the OutputFile is constructed, because the
    // constructor writes the header.
    fill(header);
    std::vector<float> pixels(2 * 2 * 3, 0.18f);
    Imf::FrameBuffer frame;
    // The three slices share one interleaved buffer: channel c starts c floats in, a pixel is 12
    // bytes and a row 24. Channel G (c = 1) of pixel (1, 1) is therefore at byte 4 + 12 + 24 = 40,
    // which is float 10 of 12.
    for (size_t c = 0; c < 3; ++c)
        frame.insert(std::string(1, "RGB"[c]),
                     Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(pixels.data() + c),
                                3 * sizeof(float), 2 * 3 * sizeof(float)));
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    file.writePixels(2);
}

// Null leaves an attribute out, while "" inserts one that is present but empty; the two lead to
// different headers.
void stringAttributes(Imf::Header& header, const char* interopId, const char* oiioColorSpace) {
    if (interopId)
        header.insert("colorInteropID", Imf::StringAttribute(interopId));
    if (oiioColorSpace)
        header.insert("oiio:ColorSpace", Imf::StringAttribute(oiioColorSpace));
}

// With no colorSpace nothing is set here, yet a reader may still report one for the format, as it
// does for PNG. Callers check that with expectReaderColorSpace.
void writeOiio(const std::string& path, OIIO::TypeDesc type, const char* colorSpace = nullptr) {
    OIIO::ImageSpec spec = test::rgbSpec(2, 2, type);
    if (colorSpace)
        spec.attribute("oiio:ColorSpace", colorSpace);
    test::writeImage(path, spec);
}

// What the reader reports must match what the case relies on.
void expectReaderColorSpace(const std::string& path, const std::string& expected) {
    // A missing attribute and an empty one both read as "", so expecting "" means only that the
    // reader offers no usable name.
    auto input = OIIO::ImageInput::open(path);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->spec().get_string_attribute("oiio:ColorSpace", ""), expected);
}

using Writer = void (*)(const std::string& path);

// The writers capture nothing, so they convert to plain function pointers and can sit in the table
// of cases.
const Writer exrInteropAp1 = [](const std::string& p) {
    writeExrViaOiio(p, "lin_ap1_scene", nullptr);
};
// The configurations list lin_ap1_scene without a prefix, so the expected ACEScg is reached only
// if "ocio:" does not prevent the match.
const Writer exrInteropNamespaced = [](const std::string& p) {
    writeExrViaOiio(p, "ocio:lin_ap1_scene", nullptr);
};
// A role is not a colour space name, but it must resolve to the space behind it: scene_linear
// gives ACEScg.
const Writer exrInteropRole = [](const std::string& p) {
    writeExrViaOiio(p, "scene_linear", nullptr);
};
// The empty identifier has to count as absent. Then "cg" resolves through the alias to ACEScg, and
// the credited source is oiio:ColorSpace.
const Writer exrEmptyInteropThenAlias = [](const std::string& p) {
    writeExrHeader(p, [](Imf::Header& h) { stringAttributes(h, "", "cg"); });
    EXPECT_EQ(exrString(p, 0, "colorInteropID"), ""); // present, but empty
};
// No configuration knows mystery_scene, while both later attributes would resolve in Full. An
// empty hint thus shows that the first non-empty identifier ends the search through the header.
const Writer exrUnknownInteropThenKnown = [](const std::string& p) {
    writeExrHeader(p, [](Imf::Header& h) {
        stringAttributes(h, "mystery_scene", "ACEScg");
        h.insert("chromaticities", Imf::ChromaticitiesAttribute(chromaticities(ap0)));
    });
};
// The same check one step further down: ap0 would give ACES2065-1, but the unresolved
// oiio:ColorSpace string must stop the search first.
const Writer exrUnknownColorSpaceThenChroma = [](const std::string& p) {
    writeExrHeader(p, [](Imf::Header& h) {
        stringAttributes(h, nullptr, "mystery");
        h.insert("chromaticities", Imf::ChromaticitiesAttribute(chromaticities(ap0)));
    });
};
// An attribute of the wrong type counts as absent, unlike an unknown string, so the search goes on
// to oiio:ColorSpace.
const Writer exrIntInteropThenKnown = [](const std::string& p) {
    writeExrHeader(p, [](Imf::Header& h) {
        h.insert("colorInteropID", Imf::IntAttribute(7));
        stringAttributes(h, nullptr, "Linear Rec.709");
    });
};
const Writer exrChromaAp0 = [](const std::string& p) { writeExrViaOiio(p, nullptr, &ap0); };
// Moves only the white point's x, from 0.3127 to about 0.3147. The case expects no hint, so the
// tolerance used for hints has to be smaller than that.
const Writer exrChromaNearMiss = [](const std::string& p) {
    Primaries off = rec709;
    off[6] += 0.002f;
    writeExrViaOiio(p, nullptr, &off);
};
const Writer exrPlain = [](const std::string& p) { writeExrViaOiio(p, nullptr, nullptr); };
// Both identifiers are known to Full, so reading the wrong part's header would give ACES2065-1
// instead of Linear Rec.709 and not merely an empty hint.
const Writer exrTwoParts = [](const std::string& p) {
    // Part 0 has no colour layer, so the default selection picks part 1.
    OIIO::ImageSpec depth = test::rgbSpec(2, 2, OIIO::TypeDesc::HALF, {"Z"});
    depth.attribute("oiio:subimagename", "depth");
    depth.attribute("colorInteropID", "lin_ap0_scene");
    OIIO::ImageSpec beauty = test::rgbSpec(2, 2);
    beauty.attribute("oiio:subimagename", "beauty");
    beauty.attribute("colorInteropID", "lin_rec709_scene");
    test::writeImages(p, {depth, beauty});
    EXPECT_EQ(exrString(p, 0, "colorInteropID"), "lin_ap0_scene");
    EXPECT_EQ(exrString(p, 1, "colorInteropID"), "lin_rec709_scene");
};
// No metadata is set, because the hint for this format comes from the format itself and is
// credited to "RGBE".
const Writer hdr = [](const std::string& p) { writeOiio(p, OIIO::TypeDesc::FLOAT); };
// The check proves that the reader does report a colour space. Combined with the Texture kind,
// which knows it, an empty hint can only mean that the metadata was ignored.
const Writer floatTiffSrgb = [](const std::string& p) {
    writeOiio(p, OIIO::TypeDesc::FLOAT, "srgb_rec709_scene");
    expectReaderColorSpace(p, "srgb_rec709_scene");
};
// The reader must report nothing here; otherwise the metadata would decide and the integer TIFF
// default would not be reached.
const Writer intTiff = [](const std::string& p) {
    writeOiio(p, OIIO::TypeDesc::UINT16);
    expectReaderColorSpace(p, "");
};
const Writer intTiffSrgb = [](const std::string& p) {
    writeOiio(p, OIIO::TypeDesc::UINT8, "srgb_rec709_scene");
    expectReaderColorSpace(p, "srgb_rec709_scene");
};
const Writer dpxLinear = [](const std::string& p) {
    writeOiio(p, OIIO::TypeDesc::UINT16, "lin_rec709_scene");
    expectReaderColorSpace(p, "lin_rec709_scene");
};
// Full knows sRGB Display, so an empty hint shows that the integer TIFF default is not applied to
// this format.
const Writer dpxUndefined = [](const std::string& p) {
    writeOiio(p, OIIO::TypeDesc::UINT16);
    expectReaderColorSpace(p, "");
};
// No colour space is requested, yet the reader reports srgb_rec709_scene. In the pngCatchAll case
// that name does not resolve, so the hint falls through to the "*" rule and gives sRGB Display.
const Writer png = [](const std::string& p) {
    writeOiio(p, OIIO::TypeDesc::UINT8);
    expectReaderColorSpace(p, "srgb_rec709_scene");
};
// Written under a .png name first and renamed afterwards, so that PNG content ends up behind
// another extension. Expecting the ExrFiles rule to apply shows that "*" rules are skipped by
// actual format, not by file name.
const Writer pngWithOtherExtension = [](const std::string& p) {
    png(p + ".png");
    std::filesystem::rename(p + ".png", p);
};

// ---- Precedence ------------------------------------------------------------------------------

struct HintCase {
    // Also used as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* what;
    Writer write;
    // The extension selects the format to write, and "plate" in the name makes the Plates rule
    // match.
    const char* fileName;
    ConfigKind config;
    // An empty colorSpace goes with an empty hintSource and means that no hint is expected.
    const char* colorSpace;
    const char* hintSource;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const HintCase& c, std::ostream* out) { *out << c.what; }

class ColorHintPrecedence : public ::testing::TestWithParam<HintCase> {};

TEST_P(ColorHintPrecedence, PicksTheFirstSourceThatResolves) {
    const HintCase& c = GetParam();
    TempDir dir;
    const OCIO::ConstConfigRcPtr config = loadConfig(dir, c.config);
    const std::string path = (dir / c.fileName).string();
    c.write(path);
    // Failures inside the writers do not end this test by themselves. Stopping here keeps a bad
    // fixture from being reported as a wrong hint.
    ASSERT_FALSE(::testing::Test::HasFailure());

    const SourceImage image = openSourceImage(path, "");
    const ColorHint hint = computeColorHint(image, path, config);
    EXPECT_EQ(hint.colorSpace, c.colorSpace);
    EXPECT_EQ(hint.hintSource, c.hintSource);
}

using CK = ConfigKind;
// The table also pins how formats rank a file rule. For a_plate.hdr the known format default wins
// over the Plates rule, whereas for an integer a_plate.tif the rule wins over the default.
INSTANTIATE_TEST_SUITE_P(
    Sources, ColorHintPrecedence,
    ::testing::Values(
        // Header attributes resolve to the space's own name and beat a matching file rule.
        HintCase{"exrInteropAlias", exrInteropAp1, "a_plate.exr", CK::Full, "ACEScg",
                 "colorInteropID"},
        HintCase{"exrInteropNamespaced", exrInteropNamespaced, "a.exr", CK::Full, "ACEScg",
                 "colorInteropID"},
        HintCase{"exrInteropRole", exrInteropRole, "a.exr", CK::Full, "ACEScg", "colorInteropID"},
        HintCase{"exrEmptyInteropFallsThrough", exrEmptyInteropThenAlias, "a.exr", CK::Full,
                 "ACEScg", "oiio:ColorSpace"},
        HintCase{"exrWrongTypeInteropIgnored", exrIntInteropThenKnown, "a.exr", CK::Full,
                 "Linear Rec.709", "oiio:ColorSpace"},
        HintCase{"exrChromaticities", exrChromaAp0, "a.exr", CK::Full, "ACES2065-1",
                 "chromaticities"},
        HintCase{"exrSelectedPartHeader", exrTwoParts, "a.exr", CK::Full, "Linear Rec.709",
                 "colorInteropID"},
        // An unresolved first attribute does not fall back to later ones.
        HintCase{"exrUnknownInteropNoFallback", exrUnknownInteropThenKnown, "a.exr", CK::Full, "",
                 ""},
        HintCase{"exrUnknownInteropThenRule", exrUnknownInteropThenKnown, "a_plate.exr", CK::Full,
                 "scene_linear", "file_rules"},
        HintCase{"exrUnknownColorSpaceNoFallback", exrUnknownColorSpaceThenChroma, "a.exr",
                 CK::Full, "", ""},
        HintCase{"exrChromaticitiesNearMiss", exrChromaNearMiss, "a.exr", CK::Full, "", ""},
        // File rules give the rule's own string; the default rule gives nothing.
        HintCase{"exrPlainPlateRule", exrPlain, "a_plate.exr", CK::Full, "scene_linear",
                 "file_rules"},
        HintCase{"exrPlainDefaultRule", exrPlain, "a.exr", CK::Full, "", ""},
        // Pattern "*" rules do not count for OpenEXR files, whatever their extension.
        HintCase{"exrCatchAll", exrPlain, "a.exr", CK::CatchAll, "", ""},
        HintCase{"pngCatchAll", png, "a.png", CK::CatchAll, "sRGB Display", "file_rules"},
        HintCase{"pngNamedExrCatchAll", pngWithOtherExtension, "a.exr", CK::CatchAll, "ACES2065-1",
                 "file_rules"},
        HintCase{"pngReaderMetadata", png, "a.png", CK::Texture, "sRGB Texture", "oiio:ColorSpace"},
        HintCase{"pngUnknownMetadata", png, "a.png", CK::Full, "", ""},
        // Radiance HDR is linear Rec.709 when the configuration knows it.
        HintCase{"hdrKnown", hdr, "a_plate.hdr", CK::Full, "Linear Rec.709", "RGBE"},
        HintCase{"hdrUnknownRule", hdr, "a_plate.hdr", CK::Sparse, "scene_linear", "file_rules"},
        HintCase{"hdrUnknown", hdr, "a.hdr", CK::Sparse, "", ""},
        // Float TIFF metadata is ignored.
        HintCase{"floatTiffIgnoresMetadata", floatTiffSrgb, "a.tif", CK::Texture, "", ""},
        HintCase{"floatTiffRule", floatTiffSrgb, "a_plate.tif", CK::Texture, "scene_linear",
                 "file_rules"},
        // Integer TIFF: metadata, then a real rule, then the sRGB default.
        HintCase{"intTiffDefault", intTiff, "a.tif", CK::Full, "sRGB Display", "integer TIFF"},
        HintCase{"intTiffDefaultUnknown", intTiff, "a.tif", CK::Sparse, "", ""},
        HintCase{"intTiffRuleBeatsDefault", intTiff, "a_plate.tif", CK::Full, "scene_linear",
                 "file_rules"},
        HintCase{"intTiffMetadata", intTiffSrgb, "a.tif", CK::Texture, "sRGB Texture",
                 "oiio:ColorSpace"},
        HintCase{"intTiffUnknownMetadataNoDefault", intTiffSrgb, "a.tif", CK::Full, "", ""},
        // DPX metadata carries its own label; the TIFF default is TIFF's alone.
        HintCase{"dpxTransfer", dpxLinear, "a.dpx", CK::Full, "Linear Rec.709", "dpx:Transfer"},
        HintCase{"dpxUndefined", dpxUndefined, "a.dpx", CK::Full, "", ""}),
    [](const auto& test) { return std::string(test.param.what); });

// The file is valid when opened and is replaced by text before the hint is computed. The hint
// needs the header from the file again, and failing to read it must raise an exception instead of
// passing as "no hint".
TEST(ColorHint, ExrThatCannotBeReopenedThrows) {
    TempDir dir;
    const OCIO::ConstConfigRcPtr config = loadConfig(dir, ConfigKind::Full);
    const std::string path = (dir / "a.exr").string();
    exrInteropAp1(path);
    const SourceImage image = openSourceImage(path, "");
    test::writeText(path, "not an image");
    EXPECT_THROW(computeColorHint(image, path, config), std::exception);
}

// ---- Chromaticities to interop identifier ----------------------------------------------------

struct KnownPrimaries {
    const char* id;
    Primaries primaries;
};

// Each identifier is paired with the set it must be found for; a set added here gets the exact,
// near and miss checks below without further code.
constexpr KnownPrimaries knownPrimaries[] = {
    {"lin_rec709_scene", rec709}, {"lin_ap0_scene", ap0},         {"lin_ap1_scene", ap1},
    {"lin_p3d65_scene", p3d65},   {"lin_rec2020_scene", rec2020}, {"lin_adobergb_scene", adobeRgb},
};

// With a tolerance of 0.001, a shift of 0.0005 must still match and one of 0.0015 must not.
TEST(ChromaticitiesToInteropId, MatchesEachKnownSetWithinTheTolerance) {
    for (const KnownPrimaries& known : knownPrimaries) {
        std::string id;
        EXPECT_TRUE(chromaticitiesToInteropId(chromaticities(known.primaries), id, 0.001f));
        EXPECT_EQ(id, known.id);
        // Shifting one coordinate at a time exposes a comparison that leaves any of the eight out.
        // For rec709 red x, 0.64 becomes 0.6395 and matches, while 0.6415 fails.
        for (size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(std::string(known.id) + " coordinate " + std::to_string(i));
            Primaries near = known.primaries;
            near[i] -= 0.0005f;
            // Cleared so that the identifier found by an earlier call cannot satisfy the check.
            id.clear();
            EXPECT_TRUE(chromaticitiesToInteropId(chromaticities(near), id, 0.001f));
            EXPECT_EQ(id, known.id);

            Primaries miss = known.primaries;
            miss[i] += 0.0015f;
            // A marker value shows that a failed lookup leaves the caller's string as it was.
            id = "untouched";
            EXPECT_FALSE(chromaticitiesToInteropId(chromaticities(miss), id, 0.001f));
            EXPECT_EQ(id, "untouched");
        }
    }
}

TEST(ChromaticitiesToInteropId, RejectsUnknownPrimaries) {
    // The primaries of CIE XYZ with an equal-energy white: not in the table.
    std::string id;
    EXPECT_FALSE(chromaticitiesToInteropId(
        chromaticities({1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f}), id,
        0.001f));
    EXPECT_TRUE(id.empty());
}

} // namespace
} // namespace huecast
