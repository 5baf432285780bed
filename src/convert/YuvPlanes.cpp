// Rows go to bands of the shared pool; each dithered band starts its generator where the
// sequential order of draws would stand, so every code is the same as one pass from the top.
#include "convert/YuvPlanes.h"

#include "convert/Dither.h"
#include "core/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace huecast {

namespace {

// Luma weights, the chroma divisors (1 - kb and 1 - kr, each the float nearest its decimal),
// and each plane's scale, offset and limits in code values.
struct Coding {
    float kr, kg, kb;
    float cbDivisor, crDivisor;
    float lumaScale, lumaOffset, lumaLow, lumaHigh;
    float chromaScale, chromaOffset, chromaLow, chromaHigh;
};

constexpr Coding bt709Bits8{0.2126f, 0.7152f, 0.0722f, 0.9278f, 0.7874f, 219.0f, 16.0f,
                            16.0f,   235.0f,  112.0f,  128.0f,  16.0f,   240.0f};
constexpr Coding bt709Bits10{0.2126f, 0.7152f, 0.0722f, 0.9278f, 0.7874f, 876.0f, 64.0f,
                             64.0f,   940.0f,  448.0f,  512.0f,  64.0f,   960.0f};
constexpr Coding bt2020Bits10{0.2627f, 0.6780f, 0.0593f, 0.9407f, 0.7373f, 876.0f, 64.0f,
                              64.0f,   940.0f,  448.0f,  512.0f,  64.0f,   960.0f};

// A frame's pixels with the coding and chroma siting of its stream.
struct PlaneSource {
    const Coding& c;
    const float* rgb;
    size_t width;
    size_t height;
    ChromaSiting siting;
};

// Rows [first, end) of a plane.
struct Rows {
    size_t first;
    size_t end;
};

template <class Sample> struct ChromaPlanes {
    Sample* cb;
    Sample* cr;
};

float lumaOf(const Coding& c, const float* p) { return p[2] * c.kb + (p[0] * c.kr + p[1] * c.kg); }

// Undithered luma, several pixels at a time: clamping before rounding gives the same
// code, and on a positive range adding one half and truncating rounds half away from zero.
template <class Sample>
void encodeLumaFast(const Coding& c, const float* rgb, size_t pixelCount, Sample* luma) {
    for (size_t i = 0; i < pixelCount; ++i) {
        const float* p = rgb + 3 * i;
        float v = (p[2] * c.kb + (p[0] * c.kr + p[1] * c.kg)) * c.lumaScale + c.lumaOffset;
        v = v >= c.lumaLow ? v : c.lumaLow;
        v = v <= c.lumaHigh ? v : c.lumaHigh;
        luma[i] = static_cast<Sample>(static_cast<int32_t>(v + 0.5f));
    }
}

// Rows of the dithered luma plane; generator stands at the first row's draws.
template <class Sample>
void encodeLumaDithered(const PlaneSource& source, Rows rows, DitherGenerator& generator,
                        Sample* luma) {
    const Coding& c = source.c;
    DitherWalk walk;
    for (size_t row = rows.first; row < rows.end; ++row) {
        walk.start(generator);
        for (size_t i = row * source.width; i < (row + 1) * source.width; ++i) {
            const float value = lumaOf(c, source.rgb + 3 * i) * c.lumaScale + c.lumaOffset;
            luma[i] = toCode<Sample>(value + walk.step(generator), c.lumaLow, c.lumaHigh);
        }
    }
}

// A Cb and a Cr figure: the colour differences B - Y and R - Y, or code values before rounding.
struct CbCr {
    float cb = 0.0f;
    float cr = 0.0f;
};

CbCr differencesAt(const PlaneSource& source, size_t x, size_t y) {
    const float* p = source.rgb + 3 * (y * source.width + x);
    const float luma = lumaOf(source.c, p);
    return {p[2] - luma, p[0] - luma};
}

// Centred on the block: the sums divided once, as the block's codes have always been made.
CbCr centredValues(const PlaneSource& source, size_t i, size_t j) {
    const Coding& c = source.c;
    float cbSum = 0.0f;
    float crSum = 0.0f;
    int count = 0;
    for (size_t y = 2 * i; y < std::min(2 * i + 2, source.height); ++y) {
        for (size_t x = 2 * j; x < std::min(2 * j + 2, source.width); ++x) {
            const CbCr d = differencesAt(source, x, y);
            cbSum += d.cb;
            crSum += d.cr;
            ++count;
        }
    }
    const auto n = static_cast<float>(count);
    return {(cbSum * c.chromaScale) / (n * c.cbDivisor) + c.chromaOffset,
            (crSum * c.chromaScale) / (n * c.crDivisor) + c.chromaOffset};
}

// Sited on the block's top-left sample: a 1-2-1 filter in each direction centred there, the
// edge sample standing in for those beyond the frame.
CbCr topLeftValues(const PlaneSource& source, size_t i, size_t j) {
    constexpr float taps[3] = {0.25f, 0.5f, 0.25f};
    const auto clamped = [](size_t centre, int offset, size_t size) {
        const auto at = static_cast<std::ptrdiff_t>(centre) + offset;
        return static_cast<size_t>(
            std::clamp<std::ptrdiff_t>(at, 0, static_cast<std::ptrdiff_t>(size) - 1));
    };
    CbCr sum;
    for (int dy = -1; dy <= 1; ++dy) {
        const size_t y = clamped(2 * i, dy, source.height);
        for (int dx = -1; dx <= 1; ++dx) {
            const size_t x = clamped(2 * j, dx, source.width);
            const float weight = taps[dy + 1] * taps[dx + 1];
            const CbCr d = differencesAt(source, x, y);
            sum.cb += weight * d.cb;
            sum.cr += weight * d.cr;
        }
    }
    const Coding& c = source.c;
    return {(sum.cb * c.chromaScale) / c.cbDivisor + c.chromaOffset,
            (sum.cr * c.chromaScale) / c.crDivisor + c.chromaOffset};
}

// Chroma rows; generator, when dithering, stands at the first row's draws.
template <class Sample>
void encodeChroma(const PlaneSource& source, Rows rows, DitherGenerator* generator,
                  ChromaPlanes<Sample> planes) {
    const Coding& c = source.c;
    const size_t chromaWidth = (source.width + 1) / 2;
    DitherWalk walk;
    for (size_t i = rows.first; i < rows.end; ++i) {
        if (generator)
            walk.start(*generator);
        for (size_t j = 0; j < chromaWidth; ++j) {
            const size_t at = i * chromaWidth + j;
            CbCr value = source.siting == ChromaSiting::center ? centredValues(source, i, j)
                                                               : topLeftValues(source, i, j);
            if (generator)
                value.cb += walk.step(*generator);
            planes.cb[at] = toCode<Sample>(value.cb, c.chromaLow, c.chromaHigh);
            if (generator)
                value.cr += walk.step(*generator);
            planes.cr[at] = toCode<Sample>(value.cr, c.chromaLow, c.chromaHigh);
        }
    }
}

// The three planes, one after another, as codes of one sample each. Draws run 2 + 2w per luma
// row, then 2 + 4cw per chroma row.
template <class Sample>
std::vector<Sample> encodePlanes(const PlaneSource& source, std::optional<int32_t> ditherSeed) {
    const size_t w = source.width;
    const size_t h = source.height;
    const size_t lumaSize = w * h;
    const size_t chromaWidth = (w + 1) / 2;
    const size_t chromaSize = chromaWidth * ((h + 1) / 2);
    std::vector<Sample> samples(lumaSize + 2 * chromaSize);
    Sample* luma = samples.data();
    const ChromaPlanes<Sample> chroma{luma + lumaSize, luma + lumaSize + chromaSize};

    const size_t lumaDraws = 2 + 2 * w;
    const size_t chromaDraws = 2 + 4 * chromaWidth;
    forEachRowBand(static_cast<int32_t>(h), [&](int32_t first, int32_t end) {
        const Rows rows{static_cast<size_t>(first), static_cast<size_t>(end)};
        if (!ditherSeed) {
            encodeLumaFast(source.c, source.rgb + 3 * rows.first * w, (rows.end - rows.first) * w,
                           luma + rows.first * w);
            return;
        }
        DitherGenerator generator(*ditherSeed);
        generator.skip(static_cast<uint64_t>(rows.first) * lumaDraws);
        encodeLumaDithered(source, rows, generator, luma);
    });
    forEachRowBand(static_cast<int32_t>((h + 1) / 2), [&](int32_t first, int32_t end) {
        const Rows rows{static_cast<size_t>(first), static_cast<size_t>(end)};
        if (!ditherSeed) {
            encodeChroma<Sample>(source, rows, nullptr, chroma);
            return;
        }
        DitherGenerator generator(*ditherSeed);
        generator.skip(static_cast<uint64_t>(h) * lumaDraws +
                       static_cast<uint64_t>(rows.first) * chromaDraws);
        encodeChroma(source, rows, &generator, chroma);
    });
    return samples;
}

PlaneSource sourceOf(const Coding& c, const RgbImage& image, ChromaSiting siting) {
    return {c, image.rgb, static_cast<size_t>(image.width), static_cast<size_t>(image.height),
            siting};
}

} // namespace

std::vector<uint8_t> encodeEightBitPlanes(const RgbImage& image,
                                          std::optional<int32_t> ditherSeed) {
    return encodePlanes<uint8_t>(sourceOf(bt709Bits8, image, ChromaSiting::center), ditherSeed);
}

std::vector<uint16_t> encodeTenBitPlanes(const RgbImage& image, YuvMatrix matrix,
                                         ChromaSiting siting, std::optional<int32_t> ditherSeed) {
    const Coding& coding = matrix == YuvMatrix::bt2020nc ? bt2020Bits10 : bt709Bits10;
    return encodePlanes<uint16_t>(sourceOf(coding, image, siting), ditherSeed);
}

} // namespace huecast
