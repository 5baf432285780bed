/*
 * Builds image and text files for tests and reads files back as raw bytes. Specs and a pixel
 * function go through writeImage into writeImages, which samples each pixel in data-window
 * coordinates and leaves the conversion from float to the image library. A failed write there or
 * in writeText is a fatal gtest assertion, which returns from the helper only: the calling test
 * goes on unless it checks.
 */
#include "Fixtures.h"

#include <OpenImageIO/deepdata.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace huecast::test {

// Pixel (2, 3) of channel 1 gives 0.5 + 0.02 + 0.003 = 0.523. Values stay apart while x is below
// 25 and y below 10; beyond that, one axis carries into the next.
float patternValue(int x, int y, int c) {
    return static_cast<float>(c + 1) * 0.25f + static_cast<float>(x) * 0.01f +
           static_cast<float>(y) * 0.001f;
}

OIIO::ImageBuf rgbRow(const std::vector<float>& rgb) {
    // The division drops an incomplete last triple: 7 floats make 2 pixels.
    OIIO::ImageBuf row(
        OIIO::ImageSpec(static_cast<int>(rgb.size() / 3), 1, 3, OIIO::TypeDesc::FLOAT));
    row.set_pixels(row.roi(), OIIO::TypeDesc::FLOAT, rgb.data());
    return row;
}

OIIO::ImageSpec rgbSpec(int width, int height, OIIO::TypeDesc type,
                        const std::vector<std::string>& channels) {
    OIIO::ImageSpec spec(width, height, static_cast<int>(channels.size()), type);
    spec.channelnames = channels;
    // For four channels the ImageSpec constructor marks the last one as alpha; -1 undoes that,
    // whatever the channel names.
    spec.alpha_channel = -1;
    return spec;
}

void writeImages(const std::string& path, const std::vector<OIIO::ImageSpec>& specs,
                 const PixelFunction& value) {
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out) << OIIO::geterror();
    const int count = static_cast<int>(specs.size());
    // A multi-part file needs all its headers at the first open; the later parts are then appended
    // in the same order.
    ASSERT_TRUE(count == 1 ? out->open(path, specs[0]) : out->open(path, count, specs.data()))
        << out->geterror();
    for (int s = 0; s < count; ++s) {
        const OIIO::ImageSpec& spec = specs[static_cast<size_t>(s)];
        if (s > 0)
            ASSERT_TRUE(out->open(path, spec, OIIO::ImageOutput::AppendSubimage))
                << out->geterror();
        std::vector<float> pixels(spec.image_pixels() * static_cast<size_t>(spec.nchannels));
        size_t i = 0;
        for (int y = spec.y; y < spec.y + spec.height; ++y)
            for (int x = spec.x; x < spec.x + spec.width; ++x)
                for (int c = 0; c < spec.nchannels; ++c)
                    pixels[i++] = value(x, y, c);
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, pixels.data())) << out->geterror();
    }
    ASSERT_TRUE(out->close()) << out->geterror();
}

void writeImage(const std::string& path, const OIIO::ImageSpec& header,
                const PixelFunction& value) {
    writeImages(path, {header}, value);
}

bool writeDeepImage(const std::string& path) {
    OIIO::ImageSpec spec(2, 1, 4, OIIO::TypeDesc::FLOAT);
    spec.channelnames = {"R", "G", "B", "Z"};
    spec.z_channel = 3;
    spec.deep = true;
    OIIO::DeepData deep(spec);
    for (int64_t p = 0; p < 2; ++p) {
        deep.set_samples(p, 1);
        for (int c = 0; c < 4; ++c)
            deep.set_deep_value(p, c, 0, 0.5f);
    }
    auto out = OIIO::ImageOutput::create(path);
    return out && out->supports("deepdata") && out->open(path, spec) &&
           out->write_deep_image(deep) && out->close();
}

std::string fixturePath(const std::string& name) {
    return std::string(HUECAST_SOURCE_DIR) + "/tests/support/fixtures/" + name;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    ASSERT_TRUE(file.good()) << path;
}

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string exrBytes(const std::string& path) {
    std::string bytes = readBytes(path);
    // The explicit length keeps both NULs: 7 + 1 + 6 + 1 = 15.
    static const std::string stamp("capDate\0string\0", 15);
    const size_t at = bytes.find(stamp);
    if (at == std::string::npos || at + stamp.size() + 4 > bytes.size())
        return bytes;
    size_t length = 0;
    for (size_t i = 4; i-- > 0;) // little-endian byte count
        length = length << 8 | static_cast<unsigned char>(bytes[at + stamp.size() + i]);
    const size_t value = at + stamp.size() + 4;
    // Filling with as many '#' as were there keeps every later offset.
    if (value + length <= bytes.size())
        bytes.replace(value, length, length, '#');
    return bytes;
}

} // namespace huecast::test
