// The layouts of the YUV stream and the matrices it is encoded with.
#pragma once

namespace huecast {

// 8-bit I420, or 10-bit 4:2:0 as three 16-bit planes (low bits) or as luma and interleaved
// chroma (high bits).
enum class YuvFormat { yuv420p, yuv420p10le, p010le };

// BT.709, or BT.2020 non-constant-luminance for Rec.2020 primaries.
enum class YuvMatrix { bt709, bt2020nc };

} // namespace huecast
