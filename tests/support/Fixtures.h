// Small image fixtures written in code, and the fixture files kept in tests/support/fixtures.
#pragma once

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imageio.h>

#include <functional>
#include <string>
#include <vector>

namespace huecast::test {

// Sample value of channel c at pixel (x, y) in image coordinates (data window).
using PixelFunction = std::function<float(int x, int y, int c)>;

// A distinct, easily checked value per pixel and channel.
float patternValue(int x, int y, int c);

// Writes one image (or, with several specs, one multi-part OpenEXR file); pixels come from
// value, converted to each header's format. Fails the test on error.
void writeImage(const std::string& path, const OIIO::ImageSpec& header,
                const PixelFunction& value = patternValue);
void writeImages(const std::string& path, const std::vector<OIIO::ImageSpec>& specs,
                 const PixelFunction& value = patternValue);

// One row of float RGB pixels, packed RGB triples, as an image buffer.
OIIO::ImageBuf rgbRow(const std::vector<float>& rgb);

OIIO::ImageSpec rgbSpec(int width, int height, OIIO::TypeDesc type = OIIO::TypeDesc::HALF,
                        const std::vector<std::string>& channels = {"R", "G", "B"});

// Writes a deep OpenEXR file of 2x1 pixels, each one sample of R, G, B and Z at 0.5; false where
// the image library cannot write deep files.
bool writeDeepImage(const std::string& path);

// The path of a file in tests/support/fixtures: colour configurations that several tests use.
std::string fixturePath(const std::string& name);

void writeText(const std::string& path, const std::string& text);
std::string readBytes(const std::string& path);

// The bytes of an OpenEXR file with the value of its capDate header attribute blanked: the writer
// stamps each file with the second it was written, so files written at different times differ
// only there. Every other byte, header and compressed pixels alike, is kept.
std::string exrBytes(const std::string& path);

} // namespace huecast::test
