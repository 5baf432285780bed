// One xorshift32 step is linear over GF(2): a 32x32 bit matrix, stored as the images of the 32
// unit vectors. Its powers let the generator skip ahead in as many steps as the count has bits.
#include "convert/Dither.h"

#include <array>
#include <cstddef>

namespace huecast {

namespace {

using BitMatrix = std::array<uint32_t, 32>;

uint32_t applyMatrix(const BitMatrix& m, uint32_t x) {
    uint32_t result = 0;
    for (int bit = 0; x != 0; ++bit, x >>= 1)
        if (x & 1u)
            result ^= m[static_cast<size_t>(bit)];
    return result;
}

// The step matrix raised to 2^k, for k from 0 to 63.
const std::array<BitMatrix, 64>& stepPowers() {
    static const std::array<BitMatrix, 64> powers = [] {
        std::array<BitMatrix, 64> p{};
        for (size_t bit = 0; bit < 32; ++bit)
            p[0][bit] = xorshift32(1u << bit);
        for (size_t k = 1; k < 64; ++k)
            for (size_t bit = 0; bit < 32; ++bit)
                p[k][bit] = applyMatrix(p[k - 1], p[k - 1][bit]);
        return p;
    }();
    return powers;
}

} // namespace

DitherGenerator::DitherGenerator(int32_t seed) : state_(static_cast<uint32_t>(seed) ^ 0xA341316Cu) {
    if (state_ == 0)
        state_ = 1;
}

void DitherGenerator::skip(uint64_t count) {
    for (size_t k = 0; count != 0; ++k, count >>= 1)
        if (count & 1u)
            state_ = applyMatrix(stepPowers()[k], state_);
}

} // namespace huecast
