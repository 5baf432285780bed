// Y'CbCr 4:2:0, limited range: 8-bit BT.709, or 10-bit with the BT.709 or BT.2020 matrix. The
// dither comes from an xorshift32 generator seeded by the frame number, so a frame always gives
// the same bytes; at 10 bits it is the same sequence, one 10-bit code value wide.
#include "convert/YuvEncoder.h"

#include "convert/Dither.h"
#include "core/Error.h"
#include "core/RowBands.h"
#include "core/StandardStreams.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// Rows [firstRow, endRow) of the dithered luma plane; generator stands at firstRow's draws.
template <class Sample>
void encodeLumaDithered(const Coding& c, const float* rgb, size_t width, size_t firstRow,
                        size_t endRow, DitherGenerator& generator, Sample* luma) {
    DitherWalk walk;
    for (size_t row = firstRow; row < endRow; ++row) {
        walk.start(generator);
        for (size_t i = row * width; i < (row + 1) * width; ++i) {
            const float value = lumaOf(c, rgb + 3 * i) * c.lumaScale + c.lumaOffset;
            luma[i] = toCode<Sample>(value + walk.step(generator), c.lumaLow, c.lumaHigh);
        }
    }
}

// The colour differences B - Y and R - Y of one pixel.
struct Differences {
    float cb = 0.0f;
    float cr = 0.0f;
};

Differences differencesAt(const Coding& c, const float* rgb, size_t width, size_t x, size_t y) {
    const float* p = rgb + 3 * (y * width + x);
    const float luma = lumaOf(c, p);
    return {p[2] - luma, p[0] - luma};
}

// Sited on the block's top-left sample: a 1-2-1 filter in each direction centred there, the
// edge sample standing in for those beyond the frame.
Differences topLeftDifferences(const Coding& c, const float* rgb, size_t width, size_t height,
                               size_t i, size_t j) {
    constexpr float taps[3] = {0.25f, 0.5f, 0.25f};
    const auto clamped = [](size_t centre, int offset, size_t size) {
        const auto at = static_cast<std::ptrdiff_t>(centre) + offset;
        return static_cast<size_t>(
            std::clamp<std::ptrdiff_t>(at, 0, static_cast<std::ptrdiff_t>(size) - 1));
    };
    Differences sum;
    for (int dy = -1; dy <= 1; ++dy) {
        const size_t y = clamped(2 * i, dy, height);
        for (int dx = -1; dx <= 1; ++dx) {
            const size_t x = clamped(2 * j, dx, width);
            const float weight = taps[dy + 1] * taps[dx + 1];
            const Differences d = differencesAt(c, rgb, width, x, y);
            sum.cb += weight * d.cb;
            sum.cr += weight * d.cr;
        }
    }
    return sum;
}

// Chroma rows [firstRow, endRow); generator, when dithering, stands at firstRow's draws.
template <class Sample>
void encodeChroma(const Coding& c, const float* rgb, size_t width, size_t height, size_t firstRow,
                  size_t endRow, DitherGenerator* generator, ChromaSiting siting, Sample* cb,
                  Sample* cr) {
    const size_t chromaWidth = (width + 1) / 2;
    DitherWalk walk;
    for (size_t i = firstRow; i < endRow; ++i) {
        if (generator)
            walk.start(*generator);
        for (size_t j = 0; j < chromaWidth; ++j) {
            const size_t at = i * chromaWidth + j;
            float cbValue = 0.0f;
            float crValue = 0.0f;
            if (siting == ChromaSiting::center) {
                // The sums divided once, as the block's codes have always been made.
                float cbSum = 0.0f;
                float crSum = 0.0f;
                int count = 0;
                for (size_t y = 2 * i; y < std::min(2 * i + 2, height); ++y) {
                    for (size_t x = 2 * j; x < std::min(2 * j + 2, width); ++x) {
                        const Differences d = differencesAt(c, rgb, width, x, y);
                        cbSum += d.cb;
                        crSum += d.cr;
                        ++count;
                    }
                }
                const auto n = static_cast<float>(count);
                cbValue = (cbSum * c.chromaScale) / (n * c.cbDivisor) + c.chromaOffset;
                crValue = (crSum * c.chromaScale) / (n * c.crDivisor) + c.chromaOffset;
            } else {
                const Differences d = topLeftDifferences(c, rgb, width, height, i, j);
                cbValue = (d.cb * c.chromaScale) / c.cbDivisor + c.chromaOffset;
                crValue = (d.cr * c.chromaScale) / c.crDivisor + c.chromaOffset;
            }
            if (generator)
                cbValue += walk.step(*generator);
            cb[at] = toCode<Sample>(cbValue, c.chromaLow, c.chromaHigh);
            if (generator)
                crValue += walk.step(*generator);
            cr[at] = toCode<Sample>(crValue, c.chromaLow, c.chromaHigh);
        }
    }
}

// The three planes, one after another, as codes of one sample each.
template <class Sample>
std::vector<Sample> encodePlanes(const Coding& c, const float* rgb, int width, int height,
                                 int32_t frameNumber, bool dither, ChromaSiting siting) {
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    const size_t lumaSize = w * h;
    const size_t chromaSize = ((w + 1) / 2) * ((h + 1) / 2);
    std::vector<Sample> samples(lumaSize + 2 * chromaSize);
    Sample* luma = samples.data();
    Sample* cb = luma + lumaSize;
    Sample* cr = cb + chromaSize;

    // Rows go to bands of the shared pool; each dithered band starts its generator where the
    // sequential order of draws would stand: 2 + 2w draws per luma row, then 2 + 4cw per chroma
    // row, so every code is the same as one pass from the top.
    const size_t chromaWidth = (w + 1) / 2;
    const size_t lumaDraws = 2 + 2 * w;
    const size_t chromaDraws = 2 + 4 * chromaWidth;
    forEachRowBand(height, [&](int32_t first, int32_t end) {
        const auto firstRow = static_cast<size_t>(first);
        const auto endRow = static_cast<size_t>(end);
        if (!dither) {
            encodeLumaFast(c, rgb + 3 * firstRow * w, (endRow - firstRow) * w, luma + firstRow * w);
            return;
        }
        DitherGenerator generator(frameNumber);
        generator.skip(static_cast<uint64_t>(firstRow) * lumaDraws);
        encodeLumaDithered(c, rgb, w, firstRow, endRow, generator, luma);
    });
    const auto chromaHeight = static_cast<int32_t>((h + 1) / 2);
    forEachRowBand(chromaHeight, [&](int32_t first, int32_t end) {
        const auto firstRow = static_cast<size_t>(first);
        const auto endRow = static_cast<size_t>(end);
        if (!dither) {
            encodeChroma(c, rgb, w, h, firstRow, endRow, static_cast<DitherGenerator*>(nullptr),
                         siting, cb, cr);
            return;
        }
        DitherGenerator generator(frameNumber);
        generator.skip(static_cast<uint64_t>(h) * lumaDraws +
                       static_cast<uint64_t>(firstRow) * chromaDraws);
        encodeChroma(c, rgb, w, h, firstRow, endRow, &generator, siting, cb, cr);
    });
    return samples;
}

// The stream's bytes for 10-bit codes in three planes: little-endian 16-bit words, the codes in
// the low bits (yuv420p10le), or the luma plane then Cb and Cr interleaved in one plane, the codes
// in the high bits (p010le).
std::vector<uint8_t> packTenBit(const std::vector<uint16_t>& planes, size_t lumaSize,
                                YuvFormat format) {
    std::vector<uint8_t> bytes(2 * planes.size());
    const auto put = [&](size_t at, uint16_t word) {
        bytes[2 * at] = static_cast<uint8_t>(word & 0xFFu);
        bytes[2 * at + 1] = static_cast<uint8_t>(word >> 8);
    };
    if (format == YuvFormat::yuv420p10le) {
        for (size_t i = 0; i < planes.size(); ++i)
            put(i, planes[i]);
        return bytes;
    }
    const size_t chromaSize = (planes.size() - lumaSize) / 2;
    for (size_t i = 0; i < lumaSize; ++i)
        put(i, static_cast<uint16_t>(planes[i] << 6));
    for (size_t k = 0; k < chromaSize; ++k) {
        put(lumaSize + 2 * k, static_cast<uint16_t>(planes[lumaSize + k] << 6));
        put(lumaSize + 2 * k + 1, static_cast<uint16_t>(planes[lumaSize + chromaSize + k] << 6));
    }
    return bytes;
}

} // namespace

uint64_t yuvEncodeBytes(const FrameSize& size, YuvFormat format) {
    const auto w = static_cast<uint64_t>(size.width);
    const auto h = static_cast<uint64_t>(size.height);
    const uint64_t samples = w * h + 2 * (((w + 1) / 2) * ((h + 1) / 2));
    // 10 bits: two bytes a code, and two a packed sample beside them (packTenBit).
    return format == YuvFormat::yuv420p ? samples : 4 * samples;
}

std::vector<uint8_t> encodeYuvFrame(const float* rgb, int width, int height, int32_t frameNumber,
                                    bool dither) {
    return encodePlanes<uint8_t>(bt709Bits8, rgb, width, height, frameNumber, dither,
                                 ChromaSiting::center);
}

std::vector<uint16_t> encodeTenBitPlanes(const float* rgb, int width, int height,
                                         int32_t frameNumber, bool dither, YuvMatrix matrix,
                                         ChromaSiting siting) {
    const Coding& coding = matrix == YuvMatrix::bt2020nc ? bt2020Bits10 : bt709Bits10;
    return encodePlanes<uint16_t>(coding, rgb, width, height, frameNumber, dither, siting);
}

std::vector<uint8_t> encodeYuvStreamFrame(const float* rgb, int width, int height,
                                          int32_t frameNumber, bool dither,
                                          const YuvStream& stream) {
    if (stream.format == YuvFormat::yuv420p)
        return encodeYuvFrame(rgb, width, height, frameNumber, dither);
    return packTenBit(
        encodeTenBitPlanes(rgb, width, height, frameNumber, dither, stream.matrix, stream.siting),
        static_cast<size_t>(width) * static_cast<size_t>(height), stream.format);
}

void writeYuvFrame(const FloatFrame& frame, int32_t frameNumber, bool dither,
                   const YuvStream& stream) {
    const std::vector<uint8_t> bytes = encodeYuvStreamFrame(
        framePixels(frame), frame.spec().width, frame.spec().height, frameNumber, dither, stream);
    std::FILE* out = standardOutput();
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fflush(out) != 0)
        throw Error(failures::cannotWriteOutput).withOption("--out-yuv", "-").withOutput("stdout");
}

} // namespace huecast
