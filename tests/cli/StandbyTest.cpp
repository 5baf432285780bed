// What a spare readies before its job.
#include "cli/Standby.h"

#include "color/ColorProcessor.h"
#include "convert/ConvertDriver.h"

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
    const DisplayChoice display = resolvedDisplay(ConvertRequest(), readied.config);
    EXPECT_FALSE(display.display.empty());
    EXPECT_FALSE(display.view.empty());
    EXPECT_EQ(buildColorProcessor(readied.config, "ACEScg", display)->cpu(),
              readied.processor->cpu());
}

} // namespace
} // namespace huecast
