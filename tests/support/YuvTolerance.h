// How far values decoded from limited-range YCbCr codes may stray from the values encoded.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace huecast::test {

using Rgb = std::array<double, 3>;

// A YCbCr matrix's luma weights of red and blue (green takes the rest).
struct LumaWeights {
    double kr;
    double kb;
};

double lumaOf(const LumaWeights& weights, const Rgb& rgb);

// How far each decoded channel may stray when Y, Cb and Cr are each off by up to this many
// 10-bit codes: the decoding matrix's gain from one code of each to the channel.
Rgb decodeTolerance(const LumaWeights& weights, double codes);

// Counts the values outside their tolerance and describes the first few.
class Mismatches {
public:
    void check(const std::string& where, const Rgb& expected, const Rgb& got, const Rgb& limit);
    size_t count() const { return count_; }
    const std::string& report() const { return report_; }

private:
    size_t count_ = 0;
    std::string report_;
};

} // namespace huecast::test
