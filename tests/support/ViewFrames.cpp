// Frames for the view tests, made in code; the image library reads convert's output back.
#include "ViewFrames.h"

#include "Blackbox.h"
#include "RunProcess.h"
#include "StdinFrames.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace huecast::test {

// The frame has 64 x 40 = 2560 pixels: 320 greys, 5 x 240 = 1200 colours and 40 negatives, which
// leaves 1000 pixels of scene light. Changing one group shifts the later ones and the share left
// for the light.
std::vector<float> viewTestPixels() {
    std::vector<float> rgb;
    for (int i = 0; i < 320; ++i)
        rgb.insert(rgb.end(), 3, std::exp2(-10.0f + 16.0f * static_cast<float>(i) / 319));
    for (int level = 0; level < 5; ++level)
        for (int hue = 0; hue < 240; ++hue) {
            // The hue in sixths of the circle, from 0 to just under 6. The scale below takes the
            // five levels 1/16, 1/4, 1, 4 and 16.
            const float h = static_cast<float>(hue) / 40;
            const float scale = std::exp2(-4.0f + 2.0f * static_cast<float>(level));
            for (int c = 0; c < 3; ++c) {
                // At h = 0, k is 5, 3 and 1 for red, green and blue, which gives scale, 0 and 0:
                // pure red.
                const float k = std::fmod(5.0f - 2.0f * static_cast<float>(c) + h, 6.0f);
                rgb.push_back(scale * (1 - std::clamp(std::min(k, 4 - k), 0.0f, 1.0f)));
            }
        }
    for (int i = 0; i < 40; ++i)
        rgb.insert(rgb.end(), {-0.01f * static_cast<float>(i), 0.2f, 0.05f});
    // The fixed seed makes each call return the same frame.
    SceneLight light(7, 5.0f);
    while (rgb.size() < size_t{3} * viewFrameWidth * viewFrameHeight)
        rgb.push_back(light());
    return rgb;
}

std::vector<float> readExrRgb(const std::filesystem::path& path) {
    auto in = OIIO::ImageInput::open(path.string());
    EXPECT_TRUE(in) << path;
    // EXPECT_TRUE records the failure but does not return, so the null input must be caught here.
    if (!in)
        return {};
    const OIIO::ImageSpec& spec = in->spec();
    std::vector<float> pixels(spec.image_pixels() * 3);
    // Reads channels 0 up to but not including 3, which is what the buffer holds per pixel.
    EXPECT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, pixels.data()));
    return pixels;
}

std::vector<float> convertedFrame(const TempDir& dir, const std::vector<std::string>& words,
                                  const std::vector<float>& pixels, const std::string& output) {
    std::vector<std::string> args{"convert",
                                  "--stdin-float",
                                  std::to_string(viewFrameWidth) + "x" +
                                      std::to_string(viewFrameHeight),
                                  "--frames",
                                  "1",
                                  "--out-float",
                                  (dir / output).string()};
    args.insert(args.end(), words.begin(), words.end());
    // All the pixels go in as a single frame, so there must be exactly one view frame of them to
    // match the size given above.
    const ProcessResult result = runHuecast(args, longRun(stdinFrames(pixels, pixels.size() / 3)));
    expectSuccess(result, commandText(args));
    return readExrRgb(dir / output / "frame.0.exr");
}

nlohmann::json bakeLine(const std::vector<std::string>& words) {
    std::vector<std::string> args{"bake"};
    args.insert(args.end(), words.begin(), words.end());
    const ProcessResult result = runHuecast(args, longRun());
    expectSuccess(result, commandText(args));
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << "one line";
    // With exceptions off, malformed output gives a discarded value instead of throwing.
    return nlohmann::json::parse(result.out, nullptr, false);
}

namespace {

// Clamps before rounding, so everything above 1 shares the top code: with top 255, 0.5 gives 128
// and 3.0 gives 255.
int code(double value, int top) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * top));
}

} // namespace

Difference difference(const std::vector<float>& a, const std::vector<float>& b) {
    EXPECT_EQ(a.size(), b.size());
    Difference d;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        d.maxFloat = std::max(d.maxFloat, static_cast<double>(std::abs(a[i] - b[i])));
        d.codes8 = std::max(d.codes8, std::abs(code(a[i], 255) - code(b[i], 255)));
        d.codes10 = std::max(d.codes10, std::abs(code(a[i], 1023) - code(b[i], 1023)));
        // Unrounded, this shows how much of a code step is real: 0.499 and 0.5 are 127.245 and
        // 127.5, one apart in codes8 but 0.255 here. Unlike maxFloat, it ignores differences
        // outside 0 to 1.
        d.maxCodes8 = std::max(d.maxCodes8, 255.0 * std::abs(std::clamp(a[i], 0.0f, 1.0f) -
                                                             std::clamp(b[i], 0.0f, 1.0f)));
    }
    return d;
}

} // namespace huecast::test
