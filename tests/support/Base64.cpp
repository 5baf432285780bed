// By the formats' definitions, bit by bit.
#include "Base64.h"

#include <cmath>

namespace huecast::test {

// Each character adds six bits, and a byte is taken whenever eight are waiting. "TWE=" gives 18
// bits: the bytes "Ma" and two leftover bits, which are dropped.
std::string base64Decoded(const std::string& text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        bits = (bits << 6) | static_cast<uint32_t>(alphabet.find(c));
        if ((count += 6) >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return bytes;
}

// Normal values restore the implicit leading bit: 0x3c00 has exponent 15 and mantissa 0, so 1024
// times 2^-10 is 1.
float halfValue(uint16_t bits) {
    const int exponent = (bits >> 10) & 0x1f;
    const double mantissa = bits & 0x3ff;
    const double magnitude = exponent == 0    ? std::ldexp(mantissa, -24)
                             : exponent == 31 ? (mantissa ? NAN : INFINITY)
                                              : std::ldexp(1024 + mantissa, exponent - 25);
    return static_cast<float>((bits & 0x8000) ? -magnitude : magnitude);
}

} // namespace huecast::test
