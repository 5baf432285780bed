// inspect and compare against the image and colour libraries' own Python bindings, on frames the
// checker plants: statistics, exposure, pixel values, displayed histograms, FLIP, the checks'
// status and the one line of a refused run (tests/support/inspect_check.py).
#include "Blackbox.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace huecast::test {
namespace {

const std::string checker = std::string(HUECAST_SOURCE_DIR) + "/tests/support/inspect_check.py";

class InspectAgainstLibraries : public testing::TestWithParam<const char*> {};

TEST_P(InspectAgainstLibraries, Agrees) {
    const TempDir dir;
    const ProcessResult r = runProgram(
        {"python3", checker, huecastBinary(), dir.path().string(), GetParam()}, longRun());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, InspectAgainstLibraries,
                         testing::Values("stats", "at", "list", "fail-on", "compare", "bad-input"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(InspectBlackbox, ProgressLinesCountMissingFrames) {
    const TempDir dir;
    // Two frames of 0.18 grey, frame 2 missing.
    const ProcessResult planted = runProgram({"python3", "-c",
                                              "import OpenImageIO as o, numpy as n, sys\n"
                                              "for f in (1, 3):\n"
                                              "    b = o.ImageBuf(o.ImageSpec(4, 2, 3, 'half'))\n"
                                              "    o.ImageBufAlgo.fill(b, (0.18, 0.18, 0.18))\n"
                                              "    b.write(sys.argv[1] + '/g.%d.exr' % f)\n",
                                              dir.path().string()},
                                             longRun());
    ASSERT_EQ(planted.status, 0) << planted.err;
    ProcessOptions options = longRun();
    options.extraPipe = true;
    const ProcessResult r = runHuecast(
        {"inspect", (dir / "g.%d.exr").string(), "--json", "--src", "ACEScg", "--progress-fd", "3"},
        options);
    expectSuccess(r);
    EXPECT_EQ(r.extra, progressLines(3, 3));
}

} // namespace
} // namespace huecast::test
