// Opening an image from memory through an I/O proxy: the same layers, hint and pixels as from
// the file, with every byte, the OpenEXR header of the hint included, taken from the proxy.
#include "core/Error.h"
#include "input/ColorHint.h"
#include "input/FloatFrame.h"
#include "input/SourceImage.h"

#include "Fixtures.h"
#include "TempDir.h"

#include <OpenColorIO/OpenColorIO.h>
#include <OpenImageIO/filesystem.h>
#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {
namespace {

using test::readBytes;
using test::rgbSpec;
using test::TempDir;
using test::writeImages;

const OCIO::ConstConfigRcPtr& builtInConfig() {
    static const OCIO::ConstConfigRcPtr config =
        OCIO::Config::CreateFromFile("ocio://studio-config-latest");
    return config;
}

// What probe and convert take from one opened frame, in convert's order: hint, then pixels.
struct Reading {
    std::string format;
    std::vector<std::string> layerNames;
    size_t selected;
    ColorHint hint;
    std::vector<float> pixels;
};

Reading readThrough(SourceImage image, const std::string& path) {
    Reading reading{image.input->format_name(), {}, image.selected, {}, {}};
    for (const ImageLayer& layer : image.layers)
        reading.layerNames.push_back(layer.name);
    reading.hint = computeColorHint(image, path, builtInConfig());
    const FloatFrame frame = readFloatFrame(image);
    const float* pixels = framePixels(frame);
    reading.pixels.assign(pixels, pixels + frame.spec().image_pixels() * 3);
    return reading;
}

struct ProxyCase {
    const char* file;
    std::vector<OIIO::ImageSpec> specs;
    const char* layer;
    const char* hintSource;
};

OIIO::ImageSpec named(OIIO::ImageSpec spec, const char* key, const char* value) {
    spec.attribute(key, value);
    return spec;
}

class OpenFromMemory : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(OpenFromMemory, ReadsWhatTheFileGives) {
    const ProxyCase& c = GetParam();
    TempDir dir;
    const std::string path = (dir / c.file).string();
    writeImages(path, c.specs);
    const std::string bytes = readBytes(path);
    const Reading fromFile = readThrough(openSourceImage(path, c.layer), path);

    // A name with nothing behind it on disk: every read must go through the proxy.
    const std::string absent = (dir / ("absent-" + std::string(c.file))).string();
    OIIO::Filesystem::IOMemReader proxy(bytes.data(), bytes.size());
    const Reading fromMemory = readThrough(openSourceImage(absent, c.layer, &proxy), absent);

    EXPECT_EQ(fromMemory.format, fromFile.format);
    EXPECT_EQ(fromMemory.layerNames, fromFile.layerNames);
    EXPECT_EQ(fromMemory.selected, fromFile.selected);
    EXPECT_EQ(fromMemory.hint.hintSource, c.hintSource);
    EXPECT_EQ(fromMemory.hint.colorSpace, fromFile.hint.colorSpace);
    EXPECT_EQ(fromMemory.hint.hintSource, fromFile.hint.hintSource);
    EXPECT_EQ(fromMemory.pixels, fromFile.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OpenFromMemory,
    ::testing::Values(
        // The hint reads the second part's header, which only it carries.
        ProxyCase{"parts.exr",
                  {named(rgbSpec(4, 2), "oiio:subimagename", "main"),
                   named(named(rgbSpec(4, 2, OIIO::TypeDesc::FLOAT), "oiio:subimagename", "fx"),
                         "colorInteropID", "lin_ap1_scene")},
                  "fx",
                  "colorInteropID"},
        ProxyCase{"plain.tif", {rgbSpec(5, 3, OIIO::TypeDesc::UINT8)}, "", "integer TIFF"},
        ProxyCase{"scan.dpx", {rgbSpec(4, 2, OIIO::TypeDesc::UINT16)}, "", ""},
        ProxyCase{"sky.hdr", {rgbSpec(4, 2, OIIO::TypeDesc::FLOAT)}, "", "RGBE"}));

// How a run over a damaged file ends: the Error's message, another exception, or success.
std::string outcome(const std::string& path, OIIO::Filesystem::IOProxy* proxy) {
    try {
        SourceImage image = openSourceImage(path, "", proxy);
        (void)computeColorHint(image, path, builtInConfig());
        (void)readFloatFrame(image);
        return "read";
    } catch (const Error& e) {
        return e.what();
    } catch (const std::exception&) {
        return "library exception";
    }
}

TEST(OpenFromMemory, CutShortEndsAsFromTheFile) {
    TempDir dir;
    const std::string whole = (dir / "whole.exr").string();
    writeImages(whole, {named(rgbSpec(16, 8), "oiio:subimagename", "main"),
                        named(rgbSpec(16, 8), "oiio:subimagename", "fx")});
    const std::string bytes = readBytes(whole);
    std::vector<std::string> seen;
    for (const size_t length : {size_t{0}, size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
        const std::string cut = bytes.substr(0, length);
        const std::string path = (dir / ("cut" + std::to_string(length) + ".exr")).string();
        test::writeText(path, cut);
        OIIO::Filesystem::IOMemReader proxy(cut.data(), cut.size());
        EXPECT_EQ(outcome(path, &proxy), outcome(path, nullptr)) << length << " bytes";
        seen.push_back(outcome(path, nullptr));
    }
    // The cuts reach different stages, not only the first refusal.
    EXPECT_NE(seen.front(), seen.back());
}

} // namespace
} // namespace huecast
