// Little-endian samples written byte by byte, which compilers turn into plain stores.
#include "convert/RgbPacking.h"

#include "convert/Dither.h"
#include "core/RowBands.h"

#include <Imath/half.h>

#include <bit>
#include <cstddef>

namespace huecast {

namespace {

// Low byte first whatever the machine's own order: 0x1234 is stored as 34 12.
void put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFFu);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Stores the float's bit pattern, not a converted number: 1.0f is 0x3F800000 and becomes 00 00 80
// 3F.
void put32(uint8_t* at, float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(bits & 0xFFu);
    at[1] = static_cast<uint8_t>((bits >> 8) & 0xFFu);
    at[2] = static_cast<uint8_t>((bits >> 16) & 0xFFu);
    at[3] = static_cast<uint8_t>(bits >> 24);
}

// Nothing is clamped: negative values keep their sign, and values too large for a half become
// infinity.
uint16_t halfBits(float value) { return Imath::half(value).bits(); }

// Full range, so 1.0 gives 65535; 0.5 gives 32767.5, which rounds to 32768.
uint16_t code16(float value) { return toCode<uint16_t>(value * 65535.0f, 0.0f, 65535.0f); }

// 0.5 gives 127.5, which rounds to 128; values outside 0 to 1 end at 0 or 255.
uint8_t code8(float value) { return toCode<uint8_t>(value * 255.0f, 0.0f, 255.0f); }

// Rows [first, end) of an interleaved format whose samples each take one put.
template <class Put>
void packInterleaved(const RgbPixels& pixels, int32_t channels, size_t sampleBytes, size_t first,
                     size_t end, uint8_t* out, Put put) {
    const auto width = static_cast<size_t>(pixels.width);
    const size_t pixelBytes = static_cast<size_t>(channels) * sampleBytes;
    // i counts pixels from the top of the frame, not of the band, and out is the whole frame's
    // buffer. Bands therefore write separate bytes and need no lock.
    for (size_t i = first * width; i < end * width; ++i) {
        const float* p = pixels.rgb + 3 * i;
        uint8_t* at = out + i * pixelBytes;
        put(at, p[0]);
        put(at + sampleBytes, p[1]);
        put(at + 2 * sampleBytes, p[2]);
        // A layer without alpha is written as opaque: 1.0 as a float, or the highest code.
        if (channels == 4)
            put(at + 3 * sampleBytes, pixels.alpha ? pixels.alpha[i] : 1.0f);
    }
}

// Rows [first, end) of G, B and R planes.
void packPlanar(const RgbPixels& pixels, size_t first, size_t end, uint8_t* out) {
    const auto width = static_cast<size_t>(pixels.width);
    // The height is the whole frame's, not the band's, since it places the planes. At 1920 × 1080
    // a plane takes 8294400 bytes, so B starts there and R at 16588800.
    const size_t planeBytes = 4 * width * static_cast<size_t>(pixels.height);
    for (size_t i = first * width; i < end * width; ++i) {
        const float* p = pixels.rgb + 3 * i;
        put32(out + 4 * i, p[1]);
        put32(out + planeBytes + 4 * i, p[2]);
        put32(out + 2 * planeBytes + 4 * i, p[0]);
    }
}

// Rows [first, end) of dithered 8-bit codes; generator stands at row first's draws.
void packDithered8(const RgbPixels& pixels, int32_t channels, size_t first, size_t end,
                   DitherGenerator& generator, uint8_t* out) {
    const auto width = static_cast<size_t>(pixels.width);
    const auto pixelBytes = static_cast<size_t>(channels);
    DitherWalk walk;
    for (size_t row = first; row < end; ++row) {
        // Restarting the walk on each row makes a row's values depend only on where the generator
        // stands, so a band can begin at any row.
        walk.start(generator);
        for (size_t i = row * width; i < (row + 1) * width; ++i) {
            const float* p = pixels.rgb + 3 * i;
            uint8_t* at = out + i * pixelBytes;
            // The steps are taken in the order R, G, B; another order would give other bytes for
            // the same seed.
            for (size_t c = 0; c < 3; ++c)
                at[c] = toCode<uint8_t>(p[c] * 255.0f + walk.step(generator), 0.0f, 255.0f);
            // Alpha takes no dither and draws nothing, so rgb24 and rgba get the same colour codes
            // and the count of draws per row holds for both.
            if (channels == 4)
                at[3] = code8(pixels.alpha ? pixels.alpha[i] : 1.0f);
        }
    }
}

} // namespace

void packRgbFrame(const RgbPixels& pixels, RgbFormat format, std::optional<int32_t> ditherSeed,
                  uint8_t* out) {
    const RgbLayout layout = rgbLayout(format);
    const size_t sampleBytes = rgbSampleBytes(layout.sample);
    // Each dithered row draws a walk's start and two values a colour sample.
    const uint64_t rowDraws = 2 + 6 * static_cast<uint64_t>(pixels.width);
    // The bands share only the pixels, which they read, and out, where each writes its own rows.
    forEachRowBand(pixels.height, [&](int32_t firstRow, int32_t endRow) {
        const auto first = static_cast<size_t>(firstRow);
        const auto end = static_cast<size_t>(endRow);
        const auto interleave = [&](auto put) {
            packInterleaved(pixels, layout.channels, sampleBytes, first, end, out, put);
        };
        switch (layout.sample) {
        case RgbSample::half:
            interleave([](uint8_t* at, float v) { put16(at, halfBits(v)); });
            return;
        case RgbSample::single:
            // Only single floats have a planar path; a planar layout of another sample type would
            // be packed interleaved here.
            if (layout.planar)
                packPlanar(pixels, first, end, out);
            else
                interleave(put32);
            return;
        case RgbSample::code16:
            interleave([](uint8_t* at, float v) { put16(at, code16(v)); });
            return;
        case RgbSample::code8:
            // The seed matters to 8-bit codes alone; the other formats ignore it.
            if (ditherSeed) {
                DitherGenerator generator(*ditherSeed);
                // Moves to where one pass from the top would stand, so the bytes don't depend on
                // how rows are split into bands. At width 1920 a row takes 2 + 6 × 1920 = 11522
                // draws, and a band from row 100 skips 1152200. Changing what a row draws means
                // changing rowDraws too.
                generator.skip(first * rowDraws);
                packDithered8(pixels, layout.channels, first, end, generator, out);
            } else {
                interleave([](uint8_t* at, float v) { *at = code8(v); });
            }
            return;
        }
    });
}

} // namespace huecast
