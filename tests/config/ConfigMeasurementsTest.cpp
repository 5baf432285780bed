// config's measurements, made once per display colour space and in parallel, against each view
// measured on its own as convert measures it.
#include "config/ConfigMeasurements.h"

#include <gtest/gtest.h>

namespace huecast {
namespace {

namespace OCIO = OCIO_NAMESPACE;

void expectSame(const std::optional<MasteringDisplay>& a,
                const std::optional<MasteringDisplay>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a)
        return;
    EXPECT_EQ(a->xy, b->xy);
    EXPECT_EQ(a->minNits, b->minNits);
    EXPECT_EQ(a->maxNits, b->maxNits);
}

TEST(ConfigMeasurements, EveryViewIsWhatItMeasuresAlone) {
    const OCIO::ConstConfigRcPtr config =
        OCIO::Config::CreateFromFile("ocio://studio-config-latest");
    const std::shared_ptr<const ConfigMeasurements> measured = configMeasurements(config);
    EXPECT_EQ(configMeasurements(config), measured) << "kept for the configuration object";
    int hdr = 0;
    for (int d = 0; d < config->getNumDisplaysAll(); ++d) {
        const char* display = config->getDisplayAll(d);
        for (int v = 0; v < config->getNumViews(display); ++v) {
            const char* view = config->getView(display, v);
            SCOPED_TRACE(std::string(display) + " / " + view);
            const ViewMeasurement shared = measured->of(display, view);
            EXPECT_TRUE(shared.resolved);
            EXPECT_EQ(shared.signal, displayVideoSignal(config, display, view));
            expectSame(shared.mastering, masteringDisplay(config, display, view));
            hdr += shared.mastering ? 1 : 0;
        }
    }
    EXPECT_GT(hdr, 10) << "the HDR views have their mastering displays";
    // A view the library refuses has no stream.
    EXPECT_FALSE(measured->of("sRGB - Display", "No Such View").resolved);
}

} // namespace
} // namespace huecast
