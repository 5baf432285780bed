// What a spare readies before its job.
#include "cli/Standby.h"

#include "color/MeasuredLut.h"
#include "color/SourceView.h"
#include "convert/ConvertRequest.h"

#include <gtest/gtest.h>

namespace huecast {
namespace {

// The processor of convert's default request: a job without colour options gets the same one
// from the configuration's cache instead of building it.
TEST(Standby, ReadiesTheProcessorOfConvertsDefaultRequest) {
    const Readied readied = readyForJob();
    ASSERT_TRUE(readied.config) << readied.configName << " did not load";
    EXPECT_EQ(readied.configName, ConvertRequest().config);
    ASSERT_TRUE(readied.processor) << "no processor readied";
    const SourceView view = resolveSourceView(readied.config, ConvertRequest().display, "ACEScg");
    EXPECT_FALSE(view.choice.display.empty());
    EXPECT_FALSE(view.choice.view.empty());
    EXPECT_EQ(view.exact->cpu(), readied.processor->cpu());
}

// The preview's LUT of the default request is baked and measured ahead, and handed over once: the
// first preview asking for it gets the spare's, measured even when not asked to be, and the next
// one bakes its own, the same lattice.
TEST(Standby, HandsOverThePreviewLutOfConvertsDefaultRequestOnce) {
    const Readied readied = readyForJob();
    ASSERT_TRUE(readied.processor) << "no processor readied";
    const MeasuredLut kept = clfLut(readied.config, "ACEScg", *readied.processor, defaultLutSize,
                                    LutMeasure::unmeasured);
    EXPECT_TRUE(kept.error) << "the spare's LUT, measured ahead";
    const MeasuredLut baked = clfLut(readied.config, "ACEScg", *readied.processor, defaultLutSize,
                                     LutMeasure::unmeasured);
    EXPECT_FALSE(baked.error) << "baked again";
    EXPECT_EQ(kept.lut.values, baked.lut.values);
}

} // namespace
} // namespace huecast
