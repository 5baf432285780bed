// The transform bake describes: resolved and built as the colour library resolves the same
// display and view, and refused with the item at fault.
#include "bake/BakedView.h"

#include "color/ConvertDefaults.h"
#include "core/Error.h"

#include "StudioConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>

using json = nlohmann::json;

namespace huecast {
namespace {

class BakedViewTest : public testing::Test {
protected:
    const OCIO::ConstConfigRcPtr& config = test::studioConfig();
};

// Without a display or view: huecast's default display, and the view the configuration's viewing
// rules give that display for the source; the processor is the library's for those.
TEST_F(BakedViewTest, DefaultsResolveAsTheLibrarysViewingRulesSay) {
    BakeRequest request;
    request.srcColorSpace = "ACEScct";
    const BakedView view = resolveBakedView(request, config);
    EXPECT_EQ(view.choice.display, builtinDefaultDisplay);
    EXPECT_EQ(view.choice.view, config->getDefaultView(builtinDefaultDisplay, "ACEScct"));
    const OCIO::ConstCPUProcessorRcPtr library =
        config
            ->getProcessor("ACEScct", view.choice.display.c_str(), view.choice.view.c_str(),
                           OCIO::TRANSFORM_DIR_FORWARD)
            ->getDefaultCPUProcessor();
    for (const std::array<float, 3> input :
         {std::array{0.1f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.5f}, {0.9f, 0.1f, 0.6f}}) {
        std::array<float, 3> ours = input, theirs = input;
        view.exact->cpu()->applyRGB(ours.data());
        library->applyRGB(theirs.data());
        EXPECT_EQ(ours, theirs);
    }

    const json transform = json::parse("{" + transformMember(view, "studio") + "}").at("transform");
    EXPECT_EQ(transform, (json{{"config", "studio"},
                               {"source", "ACEScct"},
                               {"display", view.choice.display},
                               {"view", view.choice.view},
                               {"looks", nullptr},
                               {"lookFile", nullptr},
                               {"cccid", nullptr}}));
}

TEST_F(BakedViewTest, AFailingBuildNamesTheItemAtFault) {
    const struct {
        const char* item;
        const char* source;
        DisplayChoice choice; // display, view, look file, CDL id, looks
    } cases[] = {
        {"source", "Nope", {"", "", "", "", "", {}, ""}},
        {"display", "ACEScg", {"Nope", "", "", "", "", {}, ""}},
        {"view", "ACEScg", {"", "Nope", "", "", "", {}, ""}},
        {"lookFile", "ACEScg", {"", "", "missing.ccc", "", "", {}, ""}},
        {"look", "ACEScg", {"", "", "", "", "Nope", {}, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        BakeRequest request;
        request.srcColorSpace = c.source;
        request.display = c.choice;
        try {
            resolveBakedView(request, config);
            ADD_FAILURE() << "built";
        } catch (const Error& e) {
            EXPECT_EQ(&e.failure(), &failures::colorConfigFailure);
            EXPECT_EQ(e.detail.item, c.item);
            EXPECT_FALSE(e.detail.library.empty());
        }
    }
}

} // namespace
} // namespace huecast
