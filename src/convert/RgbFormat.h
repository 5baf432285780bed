// The layouts of convert's raw RGB frames, under ffmpeg's names of the same pixel formats, so that
// a pipe into ffmpeg or a texture upload needs no guessing.
#pragma once

#include "core/FrameSize.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace huecast {

// Interleaved half or single floats (with alpha or without), planar single floats in the order
// G, B, R, interleaved 16-bit or 8-bit codes. All little-endian.
enum class RgbFormat { rgbaf16le, rgbf32le, rgbaf32le, gbrpf32le, rgb48le, rgba64le, rgb24, rgba };

// The words --rgb-format takes; the first is the default.
inline constexpr std::array<std::pair<RgbFormat, std::string_view>, 8> rgbFormatNames{{
    {RgbFormat::rgbaf16le, "rgbaf16le"},
    {RgbFormat::rgbf32le, "rgbf32le"},
    {RgbFormat::rgbaf32le, "rgbaf32le"},
    {RgbFormat::gbrpf32le, "gbrpf32le"},
    {RgbFormat::rgb48le, "rgb48le"},
    {RgbFormat::rgba64le, "rgba64le"},
    {RgbFormat::rgb24, "rgb24"},
    {RgbFormat::rgba, "rgba"},
}};

// What a format's samples are: floats carry the colour step's values as they are, codes carry
// them clamped to [0, 1] and scaled to the full range.
enum class RgbSample { half, single, code16, code8 };

struct RgbLayout {
    RgbSample sample;
    int32_t channels; // 3 or 4: R, G, B and alpha
    bool planar;      // planes G, B, R, one after another
};

constexpr RgbLayout rgbLayout(RgbFormat format) {
    switch (format) {
    case RgbFormat::rgbaf16le:
        return {RgbSample::half, 4, false};
    case RgbFormat::rgbf32le:
        return {RgbSample::single, 3, false};
    case RgbFormat::rgbaf32le:
        return {RgbSample::single, 4, false};
    case RgbFormat::gbrpf32le:
        return {RgbSample::single, 3, true};
    case RgbFormat::rgb48le:
        return {RgbSample::code16, 3, false};
    case RgbFormat::rgba64le:
        return {RgbSample::code16, 4, false};
    case RgbFormat::rgb24:
        return {RgbSample::code8, 3, false};
    case RgbFormat::rgba:
        return {RgbSample::code8, 4, false};
    }
    return {RgbSample::half, 4, false};
}

constexpr uint64_t rgbSampleBytes(RgbSample sample) {
    switch (sample) {
    case RgbSample::half:
    case RgbSample::code16:
        return 2;
    case RgbSample::single:
        return 4;
    case RgbSample::code8:
        return 1;
    }
    return 4;
}

// The bytes of one frame of this size in the format.
constexpr uint64_t rgbFrameBytes(const FrameSize& size, RgbFormat format) {
    const RgbLayout layout = rgbLayout(format);
    return static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) *
           static_cast<uint64_t>(layout.channels) * rgbSampleBytes(layout.sample);
}

} // namespace huecast
