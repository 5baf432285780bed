/*
 * Turns an allowed error in codes into a limit for each RGB channel, which Mismatches then applies
 * to decoded colours and reports on.
 */
#include "YuvTolerance.h"

#include <cmath>
#include <sstream>

namespace huecast::test {

double lumaOf(const LumaWeights& weights, const Rgb& rgb) {
    return weights.kr * rgb[0] + (1.0 - weights.kr - weights.kb) * rgb[1] + weights.kb * rgb[2];
}

Rgb decodeTolerance(const LumaWeights& weights, double codes) {
    const double kg = 1.0 - weights.kr - weights.kb;
    // One code of the 876 luma and 896 chroma steps of the limited range.
    const double y = 1.0 / 876.0;
    // Red gains 2 * (1 - kr) per unit of Cr, and a code is 1/896 of that unit, hence 448. The
    // terms are added without signs, for errors that all push the same way.
    const double cr = (1.0 - weights.kr) / 448.0;
    const double cb = (1.0 - weights.kb) / 448.0;
    return {codes * (y + cr), codes * (y + (weights.kr * cr + weights.kb * cb) / kg),
            codes * (y + cb)};
}

void Mismatches::check(const std::string& where, const Rgb& expected, const Rgb& got,
                       const Rgb& limit) {
    for (size_t c = 0; c < 3; ++c) {
        // A NaN fails this comparison and so counts as a mismatch.
        if (std::fabs(got[c] - expected[c]) <= limit[c])
            continue;
        // All mismatches are counted, but only the first five are described.
        if (++count_ <= 5) {
            std::ostringstream line;
            line << where << ": expected " << expected[0] << " " << expected[1] << " "
                 << expected[2] << ", got " << got[0] << " " << got[1] << " " << got[2]
                 << " (tolerance " << limit[0] << " " << limit[1] << " " << limit[2] << ")\n";
            report_ += line.str();
        }
        // One bad channel settles the colour, so it counts once.
        return;
    }
}

} // namespace huecast::test
