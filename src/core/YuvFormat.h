// The layouts of the YUV stream and the matrices it is encoded with.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace huecast {

// 8-bit I420, or 10-bit 4:2:0 as three 16-bit planes (low bits) or as luma and interleaved
// chroma (high bits).
enum class YuvFormat { yuv420p, yuv420p10le, p010le };

// The words --yuv-format takes, which are ffmpeg's names of the same pixel formats.
inline constexpr std::array<std::pair<YuvFormat, std::string_view>, 3> yuvFormatNames{{
    {YuvFormat::yuv420p, "yuv420p"},
    {YuvFormat::yuv420p10le, "yuv420p10le"},
    {YuvFormat::p010le, "p010le"},
}};

// BT.709, or BT.2020 non-constant-luminance for Rec.2020 primaries.
enum class YuvMatrix { bt709, bt2020nc };

// Where a 10-bit stream's chroma samples sit: at the centre of their 2x2 block of luma samples,
// or on its top-left one. The words --chroma-siting takes are ffmpeg's chroma_sample_location.
enum class ChromaSiting { center, topleft };

inline constexpr std::array<std::pair<ChromaSiting, std::string_view>, 2> chromaSitingNames{{
    {ChromaSiting::center, "center"},
    {ChromaSiting::topleft, "topleft"},
}};

} // namespace huecast
