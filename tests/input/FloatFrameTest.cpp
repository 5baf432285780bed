// Reading a layer as packed float RGB framed to the display window.
#include "input/FloatFrame.h"

#include "ExpectError.h"
#include "Fixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <Imath/half.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::expectError;
using test::patternValue;
using test::TempDir;

// Expected value of channel c (0 R, 1 G, 2 B) at frame pixel (x, y).
using Expected = std::function<float(int x, int y, int c)>;

// Compares the spec first and then each float exactly. The frame must start at the origin with
// equal data and display windows, wherever the file's windows were.
void expectFrame(const FloatFrame& frame, int width, int height, const Expected& expected) {
    const OIIO::ImageSpec& spec = frame.spec();
    // These are ASSERTs because the pixel loop relies on them: with a smaller frame it would read
    // past the end of the buffer.
    ASSERT_EQ(spec.width, width);
    ASSERT_EQ(spec.height, height);
    ASSERT_EQ(spec.nchannels, 3);
    EXPECT_EQ(spec.format, OIIO::TypeDesc::FLOAT);
    EXPECT_EQ(spec.x, 0);
    EXPECT_EQ(spec.y, 0);
    EXPECT_EQ(spec.full_x, 0);
    EXPECT_EQ(spec.full_y, 0);
    EXPECT_EQ(spec.full_width, width);
    EXPECT_EQ(spec.full_height, height);
    EXPECT_EQ(spec.channelnames, (std::vector<std::string>{"R", "G", "B"}));
    const float* pixels = framePixels(frame);
    ASSERT_NE(pixels, nullptr);
    // Pixels are packed row by row with three floats each. In a frame 6 wide, green of pixel (2,
    // 1) is float (1 * 6 + 2) * 3 + 1 = 25.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                  static_cast<size_t>(x)) *
                                     3 +
                                 static_cast<size_t>(c)],
                          expected(x, y, c))
                    << "pixel " << x << "," << y << " channel " << c;
}

// An empty layer name leaves the choice to openSourceImage. The SourceImage is gone when this
// returns, so the frame has to stay usable without it.
FloatFrame readFile(const std::string& path, const std::string& layer = "") {
    SourceImage image = openSourceImage(path, layer);
    return readFloatFrame(image);
}

// x and y are the first column and row; x + width and y + height lie just outside.
struct Window {
    int x, y, width, height;
};

struct WindowCase {
    const char* what;
    Window data;
    Window display;
};

// Frame pixels outside the data window must be 0. In "display overlapping a corner" only image
// pixels (2, 3) and (3, 3) are in both windows, so they fill the first two pixels of the top row.
// "same size, shifted" shows that equal sizes are not enough for a straight copy: frame column 0
// is image column 1, and the last column is black.
TEST(ReadFloatFrame, FramesToTheDisplayWindow) {
    const WindowCase cases[] = {
        {"data inside display", {1, 1, 4, 2}, {0, 0, 6, 4}},
        {"overscan", {-1, -2, 8, 7}, {0, 0, 6, 4}},
        {"equal windows away from the origin", {50, 50, 3, 2}, {50, 50, 3, 2}},
        {"display overlapping a corner", {0, 0, 4, 4}, {2, 3, 3, 2}},
        {"disjoint windows", {10, 10, 2, 2}, {0, 0, 3, 3}},
        {"same size, shifted", {0, 0, 3, 2}, {1, 0, 3, 2}},
    };
    TempDir dir;
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        OIIO::ImageSpec spec = test::rgbSpec(c.data.width, c.data.height, OIIO::TypeDesc::FLOAT);
        spec.x = c.data.x;
        spec.y = c.data.y;
        spec.full_x = c.display.x;
        spec.full_y = c.display.y;
        spec.full_width = c.display.width;
        spec.full_height = c.display.height;
        // The cases overwrite one file, so each frame must be read and checked before the next
        // write.
        const std::string path = (dir / "window.exr").string();
        test::writeImage(path, spec);
        const FloatFrame frame = readFile(path);
        expectFrame(frame, c.display.width, c.display.height, [&](int x, int y, int ch) {
            // The pattern was written in image coordinates, so a frame position is moved by the
            // display origin before it is looked up.
            const int ix = c.display.x + x;
            const int iy = c.display.y + y;
            const bool inside = ix >= c.data.x && ix < c.data.x + c.data.width && iy >= c.data.y &&
                                iy < c.data.y + c.data.height;
            return inside ? patternValue(ix, iy, ch) : 0.0f;
        });
    }
}

TEST(ReadFloatFrame, ChannelsTakenByNameNotPosition) {
    TempDir dir;
    const std::string path = (dir / "bgr.exr").string();
    // Written as B, G, R: the file's R channel holds the values written third.
    test::writeImage(path, test::rgbSpec(3, 2, OIIO::TypeDesc::FLOAT, {"B", "G", "R"}));
    // For R, c is 0 and the expected pattern channel is 2, because R was written third.
    expectFrame(readFile(path), 3, 2,
                [](int x, int y, int c) { return patternValue(x, y, 2 - c); });
}

TEST(ReadFloatFrame, ColourIndicesInAnyOrder) {
    TempDir dir;
    const std::string path = (dir / "four.exr").string();
    test::writeImage(path, test::rgbSpec(3, 2, OIIO::TypeDesc::FLOAT, {"R", "G", "B", "A"}));
    // Indices as a header stored in another order would give them; each position must come
    // from its own channel.
    const std::array<std::array<int32_t, 3>, 4> orders{
        {{2, 1, 0}, {3, 0, 2}, {1, 2, 3}, {0, 0, 0}}};
    // The file is reopened for each order, so changed indices do not carry over. With {3, 0, 2}
    // the frame's R comes from channel A, G from R and B from B; {0, 0, 0} repeats one channel
    // three times.
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        SourceImage image = openSourceImage(path, "");
        // The indices point into this list, so the expected values hold only if the reader kept
        // this channel order.
        ASSERT_EQ(image.specs[0].channelnames, (std::vector<std::string>{"R", "G", "B", "A"}));
        ImageLayer& layer = image.layers[image.selected];
        layer.red = order[0];
        layer.green = order[1];
        layer.blue = order[2];
        expectFrame(readFloatFrame(image), 3, 2, [&](int x, int y, int c) {
            return patternValue(x, y, order[static_cast<size_t>(c)]);
        });
    }
}

// The expected value ignores the channel: the single Y must be copied into R, G and B alike.
TEST(ReadFloatFrame, SingleLuminanceIsGrey) {
    TempDir dir;
    const std::string path = (dir / "grey.exr").string();
    test::writeImage(path, test::rgbSpec(3, 2, OIIO::TypeDesc::FLOAT, {"Y"}));
    expectFrame(readFile(path), 3, 2, [](int x, int y, int) { return patternValue(x, y, 0); });
}

TEST(ReadFloatFrame, ConvertsHalfAndEightBit) {
    TempDir dir;
    const std::string halfPath = (dir / "half.exr").string();
    test::writeImage(halfPath, test::rgbSpec(3, 2, OIIO::TypeDesc::HALF));
    // Storing as half rounds the pattern, so the expected value goes through the same rounding;
    // widening back to float is exact and allows an equality check.
    expectFrame(readFile(halfPath), 3, 2, [](int x, int y, int c) {
        return static_cast<float>(Imath::half(patternValue(x, y, c)));
    });

    for (const char* name : {"byte.tif", "byte.png"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        test::writeImage(path, test::rgbSpec(3, 2, OIIO::TypeDesc::UINT8));
        const FloatFrame frame = readFile(path);
        // The index below is written for a width of 3, so the size has to be confirmed before the
        // pixels are read.
        ASSERT_EQ(frame.spec().width, 3);
        ASSERT_EQ(frame.spec().height, 2);
        const float* pixels = framePixels(frame);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < 3; ++c) {
                    const float v = pixels[(y * 3 + x) * 3 + c];
                    // A normalised 8-bit code value, the nearest one to what was written.
                    EXPECT_NEAR(v * 255.0f, std::round(v * 255.0f), 1e-3f);
                    // Rounding to the nearest code moves a value by at most half a step, 0.5 / 255
                    // or about 0.002; the extra 1e-6 allows for float error.
                    EXPECT_NEAR(v, patternValue(x, y, c), 0.5f / 255.0f + 1e-6f);
                }
    }
}

// Stored values are widened to float in bands of rows; every float must be the one the image
// library gives when asked for floats, in every band, whatever the stored type and channel order.
TEST(ReadFloatFrame, WidensLikeTheLibraryOverManyRows) {
    struct StoredCase {
        const char* name;
        OIIO::TypeDesc type;
        std::vector<std::string> channels;
    };
    // The cases vary the stored type and also the layout: with B, G, R, A a source pixel has four
    // values, so neither its stride nor its order matches the frame.
    const StoredCase cases[] = {
        {"half.exr", OIIO::TypeDesc::HALF, {"R", "G", "B"}},
        {"half-bgra.exr", OIIO::TypeDesc::HALF, {"B", "G", "R", "A"}},
        {"byte.png", OIIO::TypeDesc::UINT8, {"R", "G", "B"}},
        {"short.tif", OIIO::TypeDesc::UINT16, {"R", "G", "B"}},
    };
    // The RowBands tests keep 31 rows in one band and split 32 into two, so this height leaves
    // room for many bands, unlike the images of two rows used elsewhere.
    const int width = 37;
    const int height = 301;
    // Different in every row, so that a band put in the wrong place shows.
    const auto value = [](int x, int y, int c) {
        // The remainder runs from 0 to 96, so values stay within 0 to 1 and fit the integer types
        // without clipping. Pixel (1, 2) in channel 1 gives (7 + 26 + 5) / 96, about 0.396.
        return static_cast<float>((x * 7 + y * 13 + c * 5) % 97) / 96.0f;
    };
    TempDir dir;
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        test::writeImage(path, test::rgbSpec(width, height, c.type, c.channels), value);

        const auto input = OIIO::ImageInput::open(path);
        ASSERT_TRUE(input);
        const int channels = input->spec().nchannels;
        std::vector<float> library(static_cast<size_t>(width * height * channels));
        // Reads the same file through the library, asking for floats in all channels, as the
        // reference; comparing with the written values would also bring in the rounding of the
        // stored type.
        ASSERT_TRUE(input->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, library.data()));
        std::array<int, 3> index{};
        // Channels are looked up by name, since the reader's order may differ from the order they
        // were written in.
        for (int i = 0; i < 3; ++i)
            index[static_cast<size_t>(i)] = input->spec().channelindex(std::string(1, "RGB"[i]));

        expectFrame(readFile(path), width, height, [&](int x, int y, int ch) {
            return library[static_cast<size_t>((y * width + x) * channels +
                                               index[static_cast<size_t>(ch)])];
        });
    }
}

// Two complete RGB layers and no unnamed one leave nothing to pick by default, so an empty layer
// name is an argument error, not an input error. Specular starts at channel 3, hence 3 + c.
TEST(ReadFloatFrame, LayerChoice) {
    TempDir dir;
    const std::string path = (dir / "aovs.exr").string();
    test::writeImage(path, test::rgbSpec(2, 2, OIIO::TypeDesc::FLOAT,
                                         {"diffuse.R", "diffuse.G", "diffuse.B", "specular.R",
                                          "specular.G", "specular.B"}));
    expectError([&] { readFile(path); }, "Select an RGB layer for this image.", "bad_arguments", 2);
    expectFrame(readFile(path, "diffuse"), 2, 2,
                [](int x, int y, int c) { return patternValue(x, y, c); });
    expectFrame(readFile(path, "specular"), 2, 2,
                [](int x, int y, int c) { return patternValue(x, y, 3 + c); });
}

// Part names act as layer names. The fx part holds only 3 by 1 pixels in reversed channel order,
// so its frame must be padded with zeros to 4 by 2 and reordered at once.
TEST(ReadFloatFrame, PartOfAMultiPartFile) {
    TempDir dir;
    const std::string path = (dir / "parts.exr").string();
    std::vector<OIIO::ImageSpec> parts{test::rgbSpec(4, 2, OIIO::TypeDesc::FLOAT),
                                       test::rgbSpec(3, 1, OIIO::TypeDesc::FLOAT, {"B", "G", "R"})};
    parts[0].attribute("oiio:subimagename", "main");
    parts[1].attribute("oiio:subimagename", "fx");
    parts[1].full_width = 4; // parts share one display window
    parts[1].full_height = 2;
    test::writeImages(path, parts);
    expectFrame(readFile(path, "fx"), 4, 2, [](int x, int y, int c) {
        return x < 3 && y < 1 ? patternValue(x, y, 2 - c) : 0.0f;
    });
    expectFrame(readFile(path, "main"), 4, 2,
                [](int x, int y, int c) { return patternValue(x, y, c); });
}

// The first two files do contain a complete RGB layer, so the refusal shows that a requested layer
// is not replaced by it. Y with A is refused although Y alone is read as grey.
TEST(ReadFloatFrame, RefusesLayersThatAreNotFlatRgb) {
    TempDir dir;
    const struct {
        const char* name;
        std::vector<std::string> channels;
        const char* layer;
    } cases[] = {
        {"no_b.exr", {"R", "G", "B", "diffuse.R", "diffuse.G"}, "diffuse"},
        {"alpha.exr", {"R", "G", "B", "mask.A"}, "mask"},
        {"depth.exr", {"Z"}, ""},
        {"ya.exr", {"Y", "A"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        test::writeImage(path, test::rgbSpec(2, 2, OIIO::TypeDesc::HALF, c.channels));
        // readFile both opens and reads, so the error may come from either step; the test fixes
        // only what the caller sees.
        expectError([&] { readFile(path, c.layer); }, "Select a flat RGB layer.", "input_error", 3);
    }
}

TEST(ReadFloatFrame, RefusesDeepImage) {
    TempDir dir;
    const std::string path = (dir / "deep.exr").string();
    if (!test::writeDeepImage(path))
        GTEST_SKIP() << "cannot write a deep OpenEXR file here";
    SourceImage image = openSourceImage(path, "");
    // These confirm that the layer has its three colour channels and is deep, so a missing channel
    // cannot be the reason for the refusal.
    ASSERT_TRUE(image.specs[0].deep);
    ASSERT_TRUE(image.selectedLayer().isRgbComplete());
    expectError([&] { readFloatFrame(image); }, "Select a flat RGB layer.", "input_error", 3);
}

TEST(ReadFloatFrame, TruncatedPixelData) {
    TempDir dir;
    for (const char* name : {"cut.exr", "cut.tif"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        OIIO::ImageSpec spec = test::rgbSpec(32, 32, OIIO::TypeDesc::FLOAT);
        // Without compression the pixel data has a known size, which the cut below depends on.
        spec.attribute("compression", "none");
        test::writeImage(path, spec);
        // Keep the header but lose the second half of the pixels.
        const auto size = std::filesystem::file_size(path);
        // A row takes 32 * 12 = 384 bytes, so 16 rows are 6144 of the 12288 bytes of pixels.
        std::filesystem::resize_file(path, size - 32 * 16 * 12);
        // Opening stays outside expectError: it must succeed on the shortened file, and only
        // reading the pixels may fail.
        SourceImage image = openSourceImage(path, "");
        expectError([&] { readFloatFrame(image); }, "Cannot read the image pixels.", "input_error",
                    3);
    }
}

} // namespace
} // namespace huecast
