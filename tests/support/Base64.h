// Decoders the tests read huecast's and the browser's encoded data with, written here rather
// than taken from the libraries that encode it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace huecast::test {

// The bytes of base64 text (RFC 4648, padded or not).
std::string base64Decoded(const std::string& text);

// Little-endian values of type T, as many as the bytes hold whole.
template <class T> std::vector<T> littleEndian(const std::string& bytes) {
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// An IEEE binary16 value from its bits.
float halfValue(uint16_t bits);

} // namespace huecast::test
