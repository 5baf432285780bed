// config's measurements, made once per display colour space and in parallel, against each view
// measured on its own as convert measures it.
#include "config/ConfigMeasurements.h"

#include "config/ConfigCheck.h"

#include <gtest/gtest.h>

#include <sstream>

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

// Two HDR views of one PQ space, one whose view transform names a file that is not there: the
// measurements build the good one, and --check, which skips what they built, still names the
// broken one.
constexpr const char* pqViews = R"yaml(ocio_profile_version: 2.3
search_path: "."
roles:
  default: lin
  scene_linear: lin
  cie_xyz_d65_interchange: xyz
displays:
  PQ:
    - !<View> {name: Fine, view_transform: fine_vt, display_colorspace: pq}
    - !<View> {name: Broken, view_transform: broken_vt, display_colorspace: pq}
view_transforms:
  - !<ViewTransform>
    name: fine_vt
    from_scene_reference: !<MatrixTransform> {matrix: [10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 0, 0, 1]}
  - !<ViewTransform> {name: broken_vt, from_scene_reference: !<FileTransform> {src: missing_vt.cube}}
colorspaces:
  - !<ColorSpace> {name: lin}
display_colorspaces:
  - !<ColorSpace> {name: xyz}
  - !<ColorSpace>
    name: pq
    from_display_reference: !<BuiltinTransform> {style: DISPLAY - CIE-XYZ-D65_to_REC.2100-PQ}
)yaml";

TEST(ConfigMeasurements, CheckBuildsAgainWhatTheMeasurementsCouldNot) {
    std::istringstream yaml(pqViews);
    const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromStream(yaml);
    const std::shared_ptr<const ConfigMeasurements> measured = configMeasurements(config);
    EXPECT_TRUE(measured->of("PQ", "Fine").mastering);
    EXPECT_EQ(measured->builtFromSceneLinear(), (DisplayViews{{"PQ", "Fine"}}));
    const std::vector<ConfigProblem> problems =
        checkConfig(config, config->getCurrentContext(), measured->builtFromSceneLinear());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ConfigProblem::Kind::view);
    EXPECT_EQ(problems[0].name, "Broken");
}

} // namespace
} // namespace huecast
