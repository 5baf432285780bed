// Input resolution: single files, numbered sequences, frame ranges and gaps.
#include "input/InputSet.h"

#include "ExpectError.h"
#include "TempDir.h"
#include "WorkingDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::expectError;
using test::TempDir;
using test::WorkingDirectory;

// The temporary stream opens, writes one byte and closes within the statement, so the file is
// complete before the next line runs. A stream that cannot open reports nothing here, so a test
// has to create a subdirectory before touching a file in it.
void touch(const fs::path& path) { std::ofstream(path) << "x"; }

void touchAll(const fs::path& dir, std::initializer_list<const char*> names) {
    for (const char* name : names)
        touch(dir / name);
}

// A request as probe (gaps allowed without a range) or convert makes it.
InputRequest request(const std::string& input, bool probe = false,
                     std::optional<std::pair<int32_t, int32_t>> range = std::nullopt) {
    // Without a range, firstFrame and lastFrame keep the defaults of InputRequest, which have to
    // stand for "no range given". With one, both ends are inclusive: {2, 3} asks for frames 2 and
    // 3.
    InputRequest o;
    o.gapsAllowed = probe;
    o.path = input;
    if (range) {
        o.firstFrame = range->first;
        o.lastFrame = range->second;
    }
    return o;
}

// Keeps the order of the set, so comparing the result checks the sorting as well as which frames
// were found.
std::vector<int32_t> numbers(const InputSet& set) {
    std::vector<int32_t> result;
    for (const InputFrame& f : set)
        result.push_back(f.frameNumber);
    return result;
}

// The files are created as 3, 1, 2 and expected as 1, 2, 3, so the order has to come from the
// frame number and not from creation. The last three names are decoys: one differs before the
// number, one has text after the extension, one has another extension.
TEST(ResolveInput, SequenceInNamedDirectory) {
    TempDir dir;
    touchAll(dir.path(), {"plate.0003.exr", "plate.0001.exr", "plate.0002.exr", "other.0004.exr",
                          "plate.0004.exr.bak", "plate.0005.tif"});
    const std::string pattern = (dir / "plate.%04d.exr").string();
    const InputSet set = resolveInput(request(pattern));
    ASSERT_EQ(numbers(set), (std::vector<int32_t>{1, 2, 3}));
    for (const InputFrame& f : set) {
        char name[32];
        std::snprintf(name, sizeof name, "plate.%04d.exr", f.frameNumber);
        // The path is compared as text, not as an equivalent path: directory as given, one slash,
        // then the name with its number padded to four places.
        EXPECT_EQ(f.path, dir.path().string() + "/" + name);
    }
}

TEST(ResolveInput, SequenceInWorkingDirectory) {
    TempDir dir;
    touchAll(dir.path(), {"plate.0001.exr", "plate.0002.exr"});
    // The subdirectory holds a file with the same name as one beside it, so a search that
    // descended into it would return three frames for the first pattern instead of two.
    fs::create_directory(dir / "shots");
    touchAll(dir / "shots", {"plate.0001.exr"});
    // Both relative patterns below are looked up from here. Being declared after dir, this object
    // is destroyed before it.
    WorkingDirectory cwd(dir.path());

    InputSet set = resolveInput(request("plate.%04d.exr"));
    ASSERT_EQ(set.size(), 2u);
    // A pattern without a directory part yields paths that start with "./", while "shots/" below
    // is kept as written with nothing put in front.
    EXPECT_EQ(set[0].path, "./plate.0001.exr");
    EXPECT_EQ(set[1].path, "./plate.0002.exr");

    set = resolveInput(request("shots/plate.%04d.exr"));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].path, "shots/plate.0001.exr");
}

// A file counts only when its number is spelled exactly as the pattern would print it. With %04d,
// 7 is "0007", so "007" and "00007" are dropped, while 10000 outgrows the width and stays. The
// sign uses up one place: -1 is "-001", and "-0001" is dropped. With %d, 2147483647 is the largest
// number that fits int32_t, so 2147483648 is passed over without an error.
TEST(ResolveInput, OnlyCanonicalFrameNamesCount) {
    const struct {
        const char* pattern;
        // Only refers to an array of names. That array lives as long as cases because each row is
        // initialised in place; a row built elsewhere and copied in would be left pointing at a
        // dead array.
        std::initializer_list<const char*> names;
        std::vector<int32_t> frames;
    } cases[] = {
        {"plate.%04d.exr",
         {"plate.-001.exr", "plate.0000.exr", "plate.0001.exr", "plate.-0001.exr"},
         {-1, 0, 1}},
        {"plate.%d.exr", {"plate.9.exr", "plate.10.exr", "plate.09.exr", "plate.-0.exr"}, {9, 10}},
        {"plate.%04d.exr",
         {"plate.0007.exr", "plate.007.exr", "plate.00007.exr", "plate.10000.exr"},
         {7, 10000}},
        {"plate.%d.exr",
         {"plate.5.exr", "plate.99999999999.exr", "plate.2147483648.exr", "plate.+6.exr",
          "plate. 7.exr", "plate.8 .exr", "plate.0x9.exr", "plate..exr", "plate.exr"},
         {5}},
        {"plate.%d.exr",
         {"plate.2147483647.exr", "plate.-2147483648.exr"},
         {-2147483647 - 1, 2147483647}},
        {"plate.%02d", {"plate.01", "plate.1", "plate.001", "plate.100"}, {1, 100}},
        {"%d.exr", {"1.exr", "2.exr", "x1.exr"}, {1, 2}},
        {"frame%d", {"frame12", "frame12.exr"}, {12}},
        // %% leaves a literal percent sign in front of the placeholder.
        {"plate.%%04d.exr", {"plate.%0001.exr", "plate.0002.exr"}, {1}},
    };
    for (const auto& c : cases) {
        // A new directory for each row, since several rows share a pattern and would otherwise
        // pick up each other's files.
        TempDir dir;
        touchAll(dir.path(), c.names);
        // probe without a range accepts gaps, so only the name tests decide.
        EXPECT_EQ(numbers(resolveInput(request((dir / c.pattern).string(), true))), c.frames)
            << c.pattern;
    }
}

// The name test relies on this text, so it is held against printf itself, over widths shorter and
// longer than the number. At width 12 the smallest value becomes "-02147483648": the sign, one
// zero and ten digits. That value is written as -2147483647 - 1 because 2147483648 does not fit an
// int literal.
TEST(ResolveInput, CanonicalTextMatchesPrintf) {
    for (int width : {0, 1, 2, 4, 10, 12, 99})
        for (int32_t value : {0, 7, -7, 12345, -12345, 2147483647, -2147483647 - 1}) {
            // The longest text is 99 characters, from width 99, plus the terminator.
            char text[128];
            std::snprintf(text, sizeof text, "%0*d", width, value);
            // The argument order differs: the value comes first here, while the * in the printf
            // format takes the width first.
            EXPECT_EQ(canonicalFrameText(value, width), text) << width << " " << value;
        }
}

// The five names all fit the pattern, so only the file type decides. Frame 1 is a file and 2 a
// link to one; 3 is a directory, 4 a link to nothing and 5 a link to a directory.
TEST(ResolveInput, OnlyRegularFilesAfterFollowingLinks) {
    TempDir dir;
    touchAll(dir.path(), {"plate.0001.exr", "elsewhere.bin"});
    fs::create_symlink(dir / "elsewhere.bin", dir / "plate.0002.exr");
    fs::create_directory(dir / "plate.0003.exr");
    fs::create_symlink(dir / "missing.bin", dir / "plate.0004.exr");
    fs::create_directory_symlink(dir / "plate.0003.exr", dir / "plate.0005.exr");
    const std::string pattern = (dir / "plate.%04d.exr").string();

    // Gaps are refused in this request, yet it succeeds: the entries dropped are 3 to 5, after the
    // last real frame, so 1 and 2 have no hole between them.
    const InputSet set = resolveInput(request(pattern, false));
    EXPECT_EQ(numbers(set), (std::vector<int32_t>{1, 2}));

    // When every matching name is dropped for its type, the outcome is the same as when no name
    // matches, even with gaps allowed.
    TempDir onlyOthers;
    fs::create_directory(onlyOthers / "plate.0001.exr");
    fs::create_symlink(onlyOthers / "missing.bin", onlyOthers / "plate.0002.exr");
    expectError([&] { resolveInput(request((onlyOthers / "plate.%04d.exr").string(), true)); },
                "No frames match the sequence.", "input_error", 3);
}

// Without a range, the gap check runs between the first and last frame found. With one, it runs
// over the whole range, so an absent first or last frame counts as missing too.
TEST(ResolveInput, GapsAndRanges) {
    TempDir gappy;
    touchAll(gappy.path(), {"plate.0001.exr", "plate.0002.exr", "plate.0004.exr"});
    const std::string gapped = (gappy / "plate.%04d.exr").string();
    EXPECT_EQ(numbers(resolveInput(request(gapped, true))), (std::vector<int32_t>{1, 2, 4}));
    expectError([&] { resolveInput(request(gapped, false)); }, "The sequence has a missing frame.",
                "input_error", 3);
    // A range makes probe test gaps too, but only inside the range.
    expectError([&] { resolveInput(request(gapped, true, std::pair{1, 4})); },
                "The sequence has a missing frame.", "input_error", 3);
    // Frame 3 is still missing on disk, but the range ends at 2, so the gap lies outside and the
    // request succeeds.
    EXPECT_EQ(numbers(resolveInput(request(gapped, false, std::pair{1, 2}))),
              (std::vector<int32_t>{1, 2}));

    TempDir full;
    touchAll(full.path(), {"plate.0001.exr", "plate.0002.exr", "plate.0003.exr", "plate.0004.exr",
                           "plate.0005.exr"});
    const std::string pattern = (full / "plate.%04d.exr").string();
    EXPECT_EQ(numbers(resolveInput(request(pattern, false, std::pair{2, 3}))),
              (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(numbers(resolveInput(request(pattern, true, std::pair{5, 5}))),
              (std::vector<int32_t>{5}));
    // Frames 2 to 5 exist and 6 does not: a range reaching past the end is refused, not shortened.
    // The next check does the same at the lower end with frame 0.
    expectError([&] { resolveInput(request(pattern, false, std::pair{2, 6})); },
                "The sequence has a missing frame.", "input_error", 3);
    expectError([&] { resolveInput(request(pattern, true, std::pair{0, 3})); },
                "The sequence has a missing frame.", "input_error", 3);
    // No frame from 7 to 9 exists, and that is reported as having no frames, not as a missing one.
    // The missing-frame message needs at least one frame inside the range.
    expectError([&] { resolveInput(request(pattern, false, std::pair{7, 9})); },
                "No frames match the sequence.", "input_error", 3);
    // The widest range spans 2^32 frames: its length overflows 32-bit arithmetic.
    expectError(
        [&] { resolveInput(request(pattern, false, std::pair{-2147483647 - 1, 2147483647})); },
        "The sequence has a missing frame.", "input_error", 3);
}

TEST(ResolveInput, PatternsThatAreRefusedOrNotPatterns) {
    TempDir dir;
    touchAll(dir.path(), {"plate.0001.exr", "plate.0001_01.exr", "plate.1.exr"});
    const auto at = [&](const char* name) { return (dir / name).string(); };

    // The file plate.0001_01.exr would fit this pattern, so the refusal comes from the second
    // placeholder and not from a lack of matches.
    expectError([&] { resolveInput(request(at("plate.%04d_%02d.exr"))); },
                "Use one frame number per pattern.", "bad_arguments", 2);
    expectError([&] { resolveInput(request(at("plate.%d.%d.exr"), true)); },
                "Use one frame number per pattern.", "bad_arguments", 2);
    // These spellings are not placeholders, so the text is taken as the name of a single file. No
    // such file exists, hence "Cannot open" where a real pattern would report that no frames
    // match.
    for (const char* notPattern :
         {"plate.%5d.exr", "plate.%4d.exr", "plate.%00d.exr", "plate.%0100d.exr", "plate.%i.exr"})
        expectError([&] { resolveInput(request(at(notPattern), true)); },
                    "Cannot open the input file.", "input_error", 3);
    // A placeholder in the directory part makes no sequence.
    fs::create_directory(dir / "shot1");
    // The file exists at shot1/plate.exr, so expanding the directory part would find it and the
    // check below would fail.
    touch(dir / "shot1" / "plate.exr");
    expectError([&] { resolveInput(request(at("shot%d/plate.exr"), true)); },
                "Cannot open the input file.", "input_error", 3);
    // The counterpart of the loop above: a valid placeholder that matches nothing gives the
    // sequence message.
    expectError([&] { resolveInput(request(at("plate.%04d.tif"), true)); },
                "No frames match the sequence.", "input_error", 3);
}

TEST(ResolveInput, SingleFile) {
    TempDir dir;
    touchAll(dir.path(), {"a.exr", "plate.%04d.exr", "plate.0001.exr"});
    // Has to exist, because the file system walks through sub when it resolves "sub/../a.exr"
    // below.
    fs::create_directory(dir / "sub");

    // The path is handed on exactly as given.
    const std::string odd = dir.path().string() + "/sub/../a.exr";
    InputSet set = resolveInput(request(odd));
    ASSERT_EQ(set.size(), 1u);
    // A single file has no number of its own and is given frame 0.
    EXPECT_EQ(set[0].frameNumber, 0);
    EXPECT_EQ(set[0].path, odd);

    // An existing file named like a pattern is that file, not the sequence beside it.
    const std::string literal = (dir / "plate.%04d.exr").string();
    // With gaps allowed, the sequence reading would succeed too and return plate.0001.exr as frame
    // 1. Frame 0 and the literal path below tell the two readings apart.
    set = resolveInput(request(literal, true));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].frameNumber, 0);
    EXPECT_EQ(set[0].path, literal);

    // A link to a file is a file.
    fs::create_symlink(dir / "a.exr", dir / "link.exr");
    set = resolveInput(request((dir / "link.exr").string()));
    ASSERT_EQ(set.size(), 1u);
    // The link's own path is returned, not that of its target.
    EXPECT_EQ(set[0].path, (dir / "link.exr").string());
}

TEST(ResolveInput, SingleFileRefusals) {
    TempDir dir;
    touch(dir / "a.exr");
    fs::create_directory(dir / "sub");
    fs::create_symlink(dir / "missing.exr", dir / "dangling.exr");
    const auto at = [&](const char* name) { return (dir / name).string(); };

    // The range is refused before the file is looked for.
    expectError([&] { resolveInput(request(at("a.exr"), true, std::pair{1, 1})); },
                "Use a frame range only with a sequence.", "bad_arguments", 2);
    // This file does not exist, so getting the range message and not "Cannot open" proves which
    // check runs first.
    expectError([&] { resolveInput(request(at("missing.exr"), false, std::pair{1, 1})); },
                "Use a frame range only with a sequence.", "bad_arguments", 2);
    // %5d is not a placeholder, so a range is refused here just as for a plain file name.
    expectError([&] { resolveInput(request(at("plate.%5d.exr"), false, std::pair{1, 2})); },
                "Use a frame range only with a sequence.", "bad_arguments", 2);

    // A trailing slash asks for a directory, so "a.exr/" is refused although a.exr exists. In
    // "plate.%04d.exr/" the placeholder stands before the last slash, in the directory part, and
    // so makes no sequence.
    for (const char* name :
         {"missing.exr", "sub", "sub/", "dangling.exr", "a.exr/", "plate.%04d.exr/"})
        expectError([&] { resolveInput(request(at(name))); }, "Cannot open the input file.",
                    "input_error", 3);
    expectError([] { resolveInput(request("")); }, "Cannot open the input file.", "input_error", 3);
}

// A sequence whose directory is missing has no frames; one whose path the file system cannot even
// look up cannot be opened. Both name the pattern and carry the file system's reason.
TEST(ResolveInput, MissingDirectoryHasNoFrames) {
    TempDir dir;
    const std::string pattern = (dir / "missing" / "plate.%04d.exr").string();
    try {
        resolveInput(request(pattern, true));
        // Reached only when nothing was thrown; without it the test would pass in that case.
        ADD_FAILURE() << "no exception";
    } catch (const Error& e) {
        // Failures are told apart by address, so this demands the very object in failures and not
        // one with equal text.
        EXPECT_EQ(&e.failure(), &failures::noMatchingFrames);
        EXPECT_EQ(e.detail.path, pattern);
        // The wording of the reason depends on the platform, so only its presence is checked.
        EXPECT_FALSE(e.detail.library.empty());
    }
}

TEST(ResolveInput, NamesTooLongCannotBeOpened) {
    TempDir dir;
    // 300 characters exceed the 255 that common file systems allow for one name, so the lookup
    // itself fails instead of reporting that nothing is there. The loop puts the long name first
    // in the file part, then in the directory part.
    const std::string tooLong(300, 'a');
    for (const std::string& input :
         {(dir / (tooLong + ".exr")).string(), (dir / tooLong / "plate.%04d.exr").string()}) {
        // Traces the length only, since the full path would bury the failure message.
        SCOPED_TRACE(input.size());
        try {
            resolveInput(request(input, true));
            ADD_FAILURE() << "no exception";
        } catch (const Error& e) {
            EXPECT_EQ(&e.failure(), &failures::cannotOpenInput);
            EXPECT_EQ(e.detail.path, input);
            EXPECT_FALSE(e.detail.library.empty());
        }
    }
}

} // namespace
} // namespace huecast
