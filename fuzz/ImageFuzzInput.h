// How the image target reads its input, shared with the seed generator: the first byte picks
// the name the image goes by, the second the layer request, and the rest is the file.
#pragma once

#include <array>
#include <cstddef>

namespace huecast::fuzz {

// The extension picks the reader tried first, as it does for a file on disk.
inline constexpr std::array<const char*, 6> imageNames{"fuzz.exr", "fuzz.tif", "fuzz.png",
                                                       "fuzz.jpg", "fuzz.dpx", "fuzz.hdr"};

// Empty is the default choice; the names are those the seeds' layers carry.
inline constexpr std::array<const char*, 8> layerRequests{"",   "RGBA",    "main",   "main.light",
                                                          "fx", "diffuse", "beauty", "Y"};

inline constexpr size_t imageHeaderBytes = 2;

} // namespace huecast::fuzz
