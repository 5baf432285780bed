// A frame's FLIP error as a false-colour picture, put in place whole or not at all.
#pragma once

#include <OpenImageIO/imagebuf.h>

#include <cstdint>
#include <string>

namespace huecast {

// Writes DIRECTORY/flip.N.png: the map through the library's "magma" colour map, 8-bit, under a
// temporary name renamed into place. Throws cannotWriteOutput naming the directory.
void writeErrorMap(const OIIO::ImageBuf& errorMap, const std::string& directory,
                   int64_t frameNumber);

} // namespace huecast
