// A sequence split into frame ranges and converted by separate runs, as a render farm does:
// the pieces must add up to exactly what one run over the whole sequence writes.
#include "Blackbox.h"
#include "Fixtures.h"
#include "NoiseSequence.h"
#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::expectSuccess;
using test::exrBytes;
using test::namesIn;
using test::ProcessResult;
using test::runHuecast;
using test::TempDir;

struct Chunk {
    int first;
    int last;
};

// Uneven on purpose: every chunk but the first starts mid-sequence, where a dither seeded by the
// position within the run instead of the frame number would show.
const Chunk chunks[] = {{1001, 1003}, {1004, 1005}, {1006, 1007}};

std::string exrName(int frame) { return "frame." + std::to_string(frame) + ".exr"; }

// Seven float frames of noise, plate.1001.exr .. plate.1007.exr: values spread over the code
// values, so the dither changes many output bytes.
class ChunkedSequence : public testing::TestWithParam<std::vector<std::string>> {
protected:
    void SetUp() override {
        test::writeNoiseSequence(dir.path(), {.pattern = "plate.%04d.exr",
                                              .first = 1001,
                                              .count = 7,
                                              .width = 23,
                                              .height = 14,
                                              .low = -0.02f,
                                              .high = 1.2f,
                                              .seed = 1234});
    }

    std::vector<std::string> args(std::vector<std::string> output,
                                  std::vector<std::string> range = {}) const {
        std::vector<std::string> all{"convert", "--input", (dir / "plate.%04d.exr").string(),
                                     "--src", "ACEScg"};
        all.insert(all.end(), GetParam().begin(), GetParam().end());
        all.insert(all.end(), range.begin(), range.end());
        all.insert(all.end(), output.begin(), output.end());
        return all;
    }

    static std::vector<std::string> range(const Chunk& chunk) {
        return {"--first", std::to_string(chunk.first), "--last", std::to_string(chunk.last)};
    }

    TempDir dir;
};

TEST_P(ChunkedSequence, ChunkedYuvConcatenatesToTheWholeRun) {
    const ProcessResult whole = runHuecast(args({"--out-yuv", "-"}));
    expectSuccess(whole);
    ASSERT_FALSE(whole.out.empty());

    // Without a visible dither the comparison below could not tell how it was seeded.
    const ProcessResult plain = runHuecast(args({"--out-yuv", "-", "--no-dither"}));
    expectSuccess(plain);
    ASSERT_EQ(plain.out.size(), whole.out.size());
    ASSERT_TRUE(plain.out != whole.out);

    std::string joined;
    for (const Chunk& chunk : chunks) {
        const ProcessResult part = runHuecast(args({"--out-yuv", "-"}, range(chunk)));
        expectSuccess(part);
        EXPECT_EQ(part.out.size(),
                  whole.out.size() / 7 * static_cast<size_t>(chunk.last - chunk.first + 1));
        joined += part.out;
    }
    EXPECT_TRUE(joined == whole.out) << "chunked YUV differs from the whole run";
}

TEST_P(ChunkedSequence, ChunkedExrFilesEqualTheWholeRun) {
    expectSuccess(runHuecast(args({"--out-float", (dir / "whole").string()})));
    std::vector<std::string> names;
    for (int frame = 1001; frame <= 1007; ++frame)
        names.push_back(exrName(frame));
    ASSERT_EQ(namesIn(dir / "whole"), names);

    // One directory per chunk: each holds exactly its own frames.
    for (size_t c = 0; c < std::size(chunks); ++c) {
        SCOPED_TRACE(chunks[c].first);
        const fs::path own = dir / ("chunk" + std::to_string(c));
        expectSuccess(runHuecast(args({"--out-float", own.string()}, range(chunks[c]))));
        std::vector<std::string> expected;
        for (int frame = chunks[c].first; frame <= chunks[c].last; ++frame)
            expected.push_back(exrName(frame));
        ASSERT_EQ(namesIn(own), expected);
        for (const std::string& name : expected)
            EXPECT_TRUE(exrBytes(own / name) == exrBytes(dir / "whole" / name)) << name;
    }

    // One shared directory, all chunks at once as on a farm: each job creates the directory if
    // it is missing and leaves no temporary file behind for the others to trip over.
    const fs::path shared = dir / "shared";
    std::vector<std::future<ProcessResult>> jobs;
    for (const Chunk& chunk : chunks)
        jobs.push_back(std::async(std::launch::async, [&, chunk] {
            return runHuecast(args({"--out-float", shared.string()}, range(chunk)));
        }));
    for (std::future<ProcessResult>& job : jobs)
        expectSuccess(job.get());
    ASSERT_EQ(namesIn(shared), names);
    for (const std::string& name : names)
        EXPECT_TRUE(exrBytes(shared / name) == exrBytes(dir / "whole" / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChunkedSequence,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"--size", "11x9"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& sizeCase) {
                             return sizeCase.param.empty() ? std::string("OwnSize")
                                                           : std::string("Resized");
                         });

} // namespace
} // namespace huecast
