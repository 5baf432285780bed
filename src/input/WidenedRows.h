// Stored pixel values widened to float on row bands of the shared pool: the image library would
// widen them on one thread, through a scratch buffer mapped afresh for every frame. The widening
// is the library's own, so every float is the same.
#pragma once

#include <OpenImageIO/typedesc.h>

#include <cstddef>
#include <cstdint>

namespace huecast {

// Widens rows of rowValues values of type stored, packed in raw, into pixels; false when the
// library could not convert a band.
bool widenRows(const std::byte* raw, OIIO::TypeDesc stored, float* pixels, size_t rowValues,
               int32_t rows);

} // namespace huecast
