// Float OpenEXR frames: names, read-back, the rename into place and the refusals, through an
// unnamed and through a named temporary file.
#include "convert/ExrOutput.h"

#include "ExpectError.h"
#include "Fixtures.h"
#include "TempDir.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <sys/mount.h>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::namesIn;

// The seed alone decides the pixels, so frames of one size differ within a test as long as their
// seeds do. The values run below zero and far above one, which a clamped or integer format could
// not give back unchanged.
FloatFrame randomFrame(int width, int height, unsigned seed) {
    FloatFrame frame = makeFloatFrame(width, height);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(-2.0f, 40.0f);
    float* pixels = framePixels(frame);
    for (size_t i = 0; i < static_cast<size_t>(width * height * 3); ++i)
        pixels[i] = value(rng);
    return frame;
}

// Fails the test unless path is a 3-channel 32-bit float image holding exactly frame's pixels.
void expectFileHolds(const fs::path& path, const FloatFrame& frame) {
    auto in = OIIO::ImageInput::open(path.string());
    // A fatal assertion leaves only this helper, not the calling test, but it keeps a null reader
    // from being used below.
    ASSERT_TRUE(in) << path << ": " << OIIO::geterror();
    const OIIO::ImageSpec& spec = in->spec();
    EXPECT_EQ(in->format_name(), std::string("openexr"));
    // The type is checked on the file itself, because read_image converts to float on request and
    // a half-float file would otherwise only show up as differing pixels.
    ASSERT_EQ(spec.format, OIIO::TypeDesc::FLOAT);
    ASSERT_EQ(spec.nchannels, 3);
    ASSERT_EQ(spec.width, frame.spec().width);
    ASSERT_EQ(spec.height, frame.spec().height);
    // The count comes from the file, so the size assertions must stand before it: memcmp would run
    // past the end of frame's pixels if the file were larger.
    const size_t count = static_cast<size_t>(spec.width * spec.height * 3);
    std::vector<float> pixels(count);
    ASSERT_TRUE(in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, pixels.data())) << in->geterror();
    // Comparing bytes allows no tolerance: a value off by one bit fails, and so does a zero of the
    // other sign.
    EXPECT_EQ(std::memcmp(pixels.data(), framePixels(frame), count * sizeof(float)), 0) << path;
}

void expectOutputError(const std::function<void()>& write) {
    test::expectError(write, "Cannot write the output.", "output_error", 3);
}

// Every case runs with both kinds of temporary file: unnamed (the default where the file system
// takes it) and named (the fallback).
class ExrOutput : public testing::TestWithParam<PendingFile::Naming> {
protected:
    // Cases write through this helper so that the suite's parameter reaches writeExrFrame. A
    // direct call without it would test the default form twice.
    void writeFrame(const FloatFrame& frame, const std::string& outputDir, int32_t frameNumber,
                    const std::string& inputPath) const {
        writeExrFrame(frame, outputDir, frameNumber, inputPath, GetParam());
    }
};

TEST_P(ExrOutput, NamesFilesByFrameNumberAndKeepsFloatPixels) {
    test::TempDir dir;
    // The number appears without padding and with its sign: 7 gives frame.7.exr and -5 gives
    // frame.-5.exr.
    const struct {
        int32_t number;
        const char* name;
    } cases[] = {
        {7, "frame.7.exr"}, {1001, "frame.1001.exr"}, {-5, "frame.-5.exr"}, {0, "frame.0.exr"}};
    std::vector<std::string> expectedNames;
    for (const auto& c : cases) {
        // Adding 100 keeps the seeds positive and distinct (107, 1101, 95 and 100), so a frame
        // written under another's name is noticed.
        const FloatFrame frame = randomFrame(5, 3, static_cast<unsigned>(c.number + 100));
        writeFrame(frame, dir.path().string(), c.number, "");
        expectFileHolds(dir / c.name, frame);
        expectedNames.push_back(c.name);
    }
    // Names sort as text, not as numbers: frame.-5.exr, frame.0.exr, frame.1001.exr, frame.7.exr.
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(namesIn(dir.path()), expectedNames); // no temporary file stays behind
}

TEST_P(ExrOutput, CreatesMissingDirectoriesAndIgnoresATrailingSeparator) {
    test::TempDir dir;
    const FloatFrame first = randomFrame(2, 2, 1);
    // None of the three nested directories exists yet, so the write has to create the whole chain.
    writeFrame(first, (dir / "a/b/c").string(), 4, "");
    expectFileHolds(dir / "a/b/c/frame.4.exr", first);

    // Both spellings lead to out/frame.9.exr. The third frame has the same size as the second but
    // another seed, so reading it back shows that the second write replaced the first instead of
    // landing elsewhere.
    const FloatFrame second = randomFrame(3, 1, 2);
    writeFrame(second, (dir / "out/").string(), 9, "");
    expectFileHolds(dir / "out/frame.9.exr", second);
    const FloatFrame third = randomFrame(3, 1, 3);
    writeFrame(third, (dir / "out").string(), 9, "");
    expectFileHolds(dir / "out/frame.9.exr", third);
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"frame.9.exr"});
}

TEST_P(ExrOutput, RefusesToReplaceTheInputFrame) {
    test::TempDir dir;
    fs::create_directory(dir / "shot");
    const std::string input = (dir / "shot/frame.1.exr").string();
    test::writeImage(input, test::rgbSpec(2, 2));
    fs::create_symlink(input, dir / "link.exr");
    const std::string before = test::readBytes(input);
    const FloatFrame frame = randomFrame(2, 2, 4);

    // Frame 1 in shot would become shot/frame.1.exr, which is the input in each case: spelled the
    // same, spelled with an extra "./", and reached through a symbolic link. Comparing the path
    // strings would catch only the first.
    const struct {
        std::string outputDir, inputPath;
    } cases[] = {
        {(dir / "shot").string(), input},
        {(dir / "shot/").string(), (dir / "shot/./frame.1.exr").string()},
        {(dir / "shot").string(), (dir / "link.exr").string()},
    };
    for (const auto& c : cases) {
        test::expectError([&] { writeFrame(frame, c.outputDir, 1, c.inputPath); },
                          "Select an output directory separate from the input.", "bad_arguments",
                          2);
    }
    // The refusal has to come before the target is touched, so the input keeps its bytes and no
    // temporary file appears beside it.
    EXPECT_EQ(test::readBytes(input), before);
    EXPECT_EQ(namesIn(dir / "shot"), std::vector<std::string>{"frame.1.exr"});
}

// Frame 1 is written as frame.1.exr, so an input named frame.0001.exr is a different file even
// though it has the same number and directory.
TEST_P(ExrOutput, WritesBesideInputsThatAreNotTheTarget) {
    test::TempDir dir;
    fs::create_directory(dir / "shot");
    const std::string input = (dir / "shot/frame.0001.exr").string();
    test::writeImage(input, test::rgbSpec(2, 2));
    const std::string before = test::readBytes(input);

    const FloatFrame frame = randomFrame(2, 2, 5);
    writeFrame(frame, (dir / "shot").string(), 1, input);
    expectFileHolds(dir / "shot/frame.1.exr", frame);
    EXPECT_EQ(test::readBytes(input), before);

    // The same name in another directory is an earlier output, not the input: replaced.
    fs::create_directory(dir / "other");
    const std::string other = (dir / "other/frame.1.exr").string();
    test::writeImage(other, test::rgbSpec(2, 2));
    const FloatFrame again = randomFrame(2, 2, 6);
    // A check on the file name alone would refuse this write, since both paths end in frame.1.exr.
    writeFrame(again, (dir / "shot").string(), 1, other);
    expectFileHolds(dir / "shot/frame.1.exr", again);
}

TEST_P(ExrOutput, ReplacesAnEarlierOutputByRename) {
    test::TempDir dir;
    const FloatFrame first = randomFrame(4, 2, 7);
    const FloatFrame second = randomFrame(4, 2, 8);
    writeFrame(first, dir.path().string(), 2, "");
    // Both names share one file until the second write. The rename then points frame.2.exr at a
    // new file, while kept.exr goes on holding the first frame.
    fs::create_hard_link(dir / "frame.2.exr", dir / "kept.exr");

    writeFrame(second, dir.path().string(), 2, "");
    expectFileHolds(dir / "frame.2.exr", second);
    // A rewrite in place would have changed the linked file as well.
    expectFileHolds(dir / "kept.exr", first);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"frame.2.exr", "kept.exr"}));
}

TEST_P(ExrOutput, FailuresLeaveNoTemporaryFile) {
    test::TempDir dir;
    const FloatFrame frame = randomFrame(3, 3, 9);

    // The output directory is a regular file.
    test::writeText((dir / "plain").string(), "x");
    expectOutputError([&] { writeFrame(frame, (dir / "plain").string(), 1, ""); });
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"plain"});

    // A directory holds the final name, so the rename cannot replace it.
    fs::create_directories(dir / "out/frame.1.exr");
    expectOutputError([&] { writeFrame(frame, (dir / "out").string(), 1, ""); });
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"frame.1.exr"});
    // The directory must also stay empty: the temporary file may not end up inside it.
    EXPECT_TRUE(fs::is_empty(dir / "out/frame.1.exr"));
}

// A small tmpfs on a directory (needs root in a private mount namespace).
class ScopedTmpfs {
public:
    // A failed mount is recorded, not thrown. Callers must check mounted() before relying on the
    // limits, because otherwise the path is an ordinary directory where a write can succeed.
    ScopedTmpfs(const fs::path& at, unsigned long flags, const char* options) : at_(at) {
        fs::create_directory(at_);
        mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", flags, options) == 0;
    }
    // A lazy detach works even while a file on the mount is still open. Nothing is unmounted if
    // the mount failed.
    ~ScopedTmpfs() {
        if (mounted_)
            umount2(at_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time.
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST_P(ExrOutput, UnwritableDirectoryLeavesNoTemporaryFile) {
    test::TempDir dir;
    // The read-only mount refuses to create a file at all. The other one accepts the file and runs
    // out of space during the write: 128 × 128 × 3 floats are 196608 bytes, six times its 32 KiB.
    const struct {
        const char* name;
        unsigned long flags;
        const char* options;
    } cases[] = {{"read-only", MS_RDONLY, "size=1m"}, {"full", 0, "size=32k"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each mount is gone before the next case and before dir,
        // declared earlier, is destroyed.
        const ScopedTmpfs tmpfs(dir / c.name, c.flags, c.options);
        // The skip returns from the whole test, so without the right to mount neither case runs.
        if (!tmpfs.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here";
        // Random floats barely compress: far more than the small file system holds.
        const FloatFrame frame = randomFrame(128, 128, 10);
        expectOutputError([&] { writeFrame(frame, (dir / c.name).string(), 1, ""); });
        EXPECT_TRUE(namesIn(dir / c.name).empty());
    }
}

// The file is what a plain ImageBuf::write of the frame to a path gives, byte for byte but the
// writer's time stamp, with the same permissions (the umask applies alike).
TEST_P(ExrOutput, BytesAndModeEqualAPlainWriteOfTheFrame) {
    test::TempDir dir;
    FloatFrame frame = randomFrame(67, 45, 11);
    // Set before both writes, so that each file should carry it in its header.
    frame.specmod().attribute("comments", "kept as it is");
    ASSERT_TRUE(frame.write((dir / "plain.exr").string(), OIIO::TypeDesc::FLOAT, "", nullptr))
        << frame.geterror();
    writeFrame(frame, (dir / "out").string(), 3, "");
    const std::string written = test::exrBytes((dir / "out/frame.3.exr").string());
    // EXPECT_TRUE on the comparison, unlike EXPECT_EQ, does not print both binary files when they
    // differ.
    EXPECT_TRUE(written == test::exrBytes((dir / "plain.exr").string()));
    // Equality alone would also hold if both files had lost the attribute.
    EXPECT_NE(written.find("kept as it is"), std::string::npos);
    // A temporary file created for its owner only, and then renamed, would keep that narrower mode
    // and fail here.
    EXPECT_EQ(fs::status(dir / "out/frame.3.exr").permissions(),
              fs::status(dir / "plain.exr").permissions());
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"frame.3.exr"});
}

// The default form writes the same file.
TEST(ExrOutputDefault, WritesTheSameFileAsEitherKind) {
    test::TempDir dir;
    const FloatFrame frame = randomFrame(9, 7, 12);
    // Separate directories keep the second write from replacing the first, as both are frame 1.
    writeExrFrame(frame, (dir / "default").string(), 1, "");
    writeExrFrame(frame, (dir / "named").string(), 1, "", PendingFile::Naming::Named);
    EXPECT_TRUE(test::exrBytes((dir / "default/frame.1.exr").string()) ==
                test::exrBytes((dir / "named/frame.1.exr").string()));
    EXPECT_EQ(namesIn(dir / "default"), std::vector<std::string>{"frame.1.exr"});
}

// Each case runs once per kind, under names such as
// Temporary/ExrOutput.ReplacesAnEarlierOutputByRename/Named.
INSTANTIATE_TEST_SUITE_P(Temporary, ExrOutput,
                         testing::Values(PendingFile::Naming::UnnamedWherePossible,
                                         PendingFile::Naming::Named),
                         [](const testing::TestParamInfo<PendingFile::Naming>& naming) {
                             // The names are spelled out because GoogleTest accepts only letters,
                             // digits and underscores in them.
                             return naming.param == PendingFile::Naming::Named
                                        ? std::string("Named")
                                        : std::string("Unnamed");
                         });

} // namespace
} // namespace huecast
