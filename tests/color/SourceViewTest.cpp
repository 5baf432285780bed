// The view of a source as the viewing rules give it, and the failures that name what is at fault.
#include "color/SourceView.h"

#include "core/Error.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace huecast {
namespace {

namespace OCIO = OCIO_NAMESPACE;

OCIO::ConstConfigRcPtr bySource() {
    return OCIO::Config::CreateFromFile(test::fixturePath("by-source.ocio").c_str());
}

TEST(SourceView, ResolvesWhatTheJobLeavesEmptyForTheSource) {
    // An empty display or view is one the job leaves open; the resolved pair is what must come
    // back. The same TV with no view gives HLG for lin but PQ for vid, so the source takes part in
    // the choice.
    struct ResolveCase {
        const char* display;
        const char* view;
        const char* source;
        const char* resolvedDisplay;
        const char* resolvedView;
    };
    const ResolveCase cases[] = {
        {"TV", "", "lin", "TV", "HLG"}, // PQ is only for video sources
        {"TV", "", "vid", "TV", "PQ"},
        {"TV", "PQ", "lin", "TV", "PQ"}, // a view named is kept
        {"", "", "lin", "TV", "HLG"},    // the configuration's default display
        {"Monitor", "", "lin", "Monitor", "Narrow"},
    };
    const OCIO::ConstConfigRcPtr config = bySource();
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display << "/" << c.view << " from " << c.source);
        DisplayChoice asGiven;
        asGiven.display = c.display;
        asGiven.view = c.view;
        const SourceView view = resolveSourceView(config, asGiven, c.source);
        EXPECT_EQ(view.source, c.source);
        EXPECT_EQ(view.choice.display, c.resolvedDisplay);
        EXPECT_EQ(view.choice.view, c.resolvedView);
        // The processor is the library's own for the resolved names.
        std::array<float, 3> ours{0.5f, 0.25f, 0.125f};
        // Copied before either call because applyRGB overwrites its pixel: both processors must
        // start from 0.5, 0.25, 0.125.
        std::array<float, 3> library = ours;
        view.exact->cpu()->applyRGB(ours.data());
        // Built from the expected names, not the given ones, which may be empty.
        config
            ->getProcessor(c.source, c.resolvedDisplay, c.resolvedView, OCIO::TRANSFORM_DIR_FORWARD)
            ->getDefaultCPUProcessor()
            ->applyRGB(library.data());
        // Compared without a tolerance, as the same transform on the same input gives the same
        // floats.
        EXPECT_EQ(ours, library);
    }
}

TEST(SourceView, FailureNamesThePartAtFault) {
    struct FaultCase {
        const char* view;
        const char* source;
        const char* item;
    };
    const OCIO::ConstConfigRcPtr config = bySource();
    // Each case has a single fault: an unknown view with a good source, then an unknown source
    // with the view left open.
    for (const FaultCase& c :
         {FaultCase{"Nowhere", "lin", "view"}, FaultCase{"", "No Such Space", "source"}}) {
        DisplayChoice asGiven;
        asGiven.display = "TV";
        asGiven.view = c.view;
        try {
            (void)resolveSourceView(config, asGiven, c.source);
            // Reached only when nothing was thrown; it does not end the test, so the other case
            // still runs. An exception of a type other than Error escapes the catch and fails the
            // test.
            ADD_FAILURE() << "no failure for " << c.item;
        } catch (const Error& e) {
            // Both faults share this code, so only the detail's item tells them apart.
            EXPECT_STREQ(e.code, failures::colorConfigFailure.code) << c.item;
            EXPECT_EQ(e.detail.item, c.item);
        }
    }
}

} // namespace
} // namespace huecast
