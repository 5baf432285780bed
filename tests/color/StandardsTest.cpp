// The standards' constants against figures the standards publish themselves: the luminance
// coefficients each set of primaries implies, and points of the transfer curves.
#include "color/Standards.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>

namespace huecast {
namespace {

// Y of each primary at unit white, by Cramer's rule on the primaries' XYZ columns (x/y, 1, z/y).
std::array<double, 3> luminanceCoefficients(const Chromaticities& xy) {
    std::array<std::array<double, 3>, 4> column{};
    for (size_t i = 0; i < 4; ++i)
        column[i] = {xy[2 * i] / xy[2 * i + 1], 1.0,
                     (1 - xy[2 * i] - xy[2 * i + 1]) / xy[2 * i + 1]};
    const auto det = [](const auto& a, const auto& b, const auto& c) {
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
               c[0] * (a[1] * b[2] - a[2] * b[1]);
    };
    const double d = det(column[0], column[1], column[2]);
    return {det(column[3], column[1], column[2]) / d, det(column[0], column[3], column[2]) / d,
            det(column[0], column[1], column[3]) / d};
}

// BT.709's and BT.2020's Y' equations state these coefficients; SMPTE EG 432-1 gives P3-D65's.
TEST(Standards, PrimariesImplyThePublishedLuminanceCoefficients) {
    const struct {
        std::string_view word;
        std::array<double, 3> kr;
        double tolerance;
    } cases[] = {
        {"rec709", {0.2126, 0.7152, 0.0722}, 5e-5},
        {"rec2020", {0.2627, 0.6780, 0.0593}, 5e-5},
        {"p3d65", {0.2290, 0.6917, 0.0793}, 5e-5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const StandardPrimaries* primaries = findPrimaries(c.word);
        ASSERT_TRUE(primaries);
        const std::array<double, 3> found = luminanceCoefficients(primaries->xy);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(found[i], c.kr[i], c.tolerance) << "channel " << i;
    }
}

// ST 2084's reference points (10000 cd/m² at 1; 100 and 1000 cd/m², the SDR and a common HDR
// peak, at the codes its tables give), BT.2100's HLG inverse OETF (1/12 at the knee, 1 at the
// top), and IEC 61966-2-1's sRGB break point.
TEST(Standards, CurvesPassThroughThePublishedPoints) {
    EXPECT_DOUBLE_EQ(pqNits(0.0), 0.0);
    EXPECT_NEAR(pqNits(1.0), 10000.0, 1e-6);
    EXPECT_NEAR(pqNits(0.508078), 100.0, 0.01);
    EXPECT_NEAR(pqNits(0.751827), 1000.0, 0.1);
    EXPECT_DOUBLE_EQ(pqNits(1.5), pqNits(1.0)) << "codes past 1 are clipped";

    EXPECT_DOUBLE_EQ(hlgSceneLight(0.0), 0.0);
    EXPECT_NEAR(hlgSceneLight(0.5), 1.0 / 12, 1e-12);
    EXPECT_NEAR(hlgSceneLight(1.0), 1.0, 1e-6);
    // The curve is continuous at its knee.
    EXPECT_NEAR(hlgSceneLight(0.5 + 1e-9), hlgSceneLight(0.5), 1e-8);

    const StandardTransfer* srgb = findTransfer("srgb");
    const StandardTransfer* pq = findTransfer("pq");
    const StandardTransfer* hlg = findTransfer("hlg");
    ASSERT_TRUE(srgb && pq && hlg);
    EXPECT_NEAR(srgb->light(0.04045), 0.0031308, 1e-7);
    EXPECT_NEAR(srgb->light(0.5), 0.214041, 1e-6);
    EXPECT_NEAR(pq->light(0.751827), 0.1, 1e-5);
    // HLG grey: the OOTF's gamma 1.2 on the scene light of the top code is the display's peak.
    EXPECT_NEAR(hlg->light(1.0), 1.0, 1e-6);
}

// Every transfer is a display curve from black to peak that only rises: measuring a display
// inverts it by bisection.
TEST(Standards, EveryTransferRisesFromBlackToPeak) {
    for (const StandardTransfer& standard : standardTransfers()) {
        SCOPED_TRACE(standard.interopWord);
        EXPECT_NEAR(standard.light(0.0), 0.0, 1e-12);
        EXPECT_NEAR(standard.light(1.0), 1.0, 1e-6);
        for (int step = 1; step <= 100; ++step)
            EXPECT_LT(standard.light((step - 1) / 100.0), standard.light(step / 100.0)) << step;
    }
}

} // namespace
} // namespace huecast
