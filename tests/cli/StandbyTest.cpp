// What a spare readies before its job.
#include "cli/Standby.h"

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
    EXPECT_EQ(view.exact, readied.processor);
}

} // namespace
} // namespace huecast
