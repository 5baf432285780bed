// The input list: its lines as written, the last one with or without a newline, and the two ways
// it cannot be read.
#include "input/InputList.h"

#include "ExpectError.h"
#include "Fixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace huecast {
namespace {

using test::expectError;
using test::TempDir;

std::vector<std::string> linesOf(const std::string& text) {
    TempDir dir;
    const std::string path = (dir / "list.txt").string();
    test::writeText(path, text);
    InputList list(path);
    std::vector<std::string> lines;
    while (std::optional<std::string> line = list.next())
        lines.push_back(*line);
    return lines;
}

TEST(InputList, SplitsAtNewlinesOnly) {
    using namespace std::string_literals;
    const std::string longName(100000, 'x'); // longer than any one buffer fill
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a.exr", {"a.exr"}},
        {"a.exr\n", {"a.exr"}},
        {"a.exr\n\nb.%04d.exr", {"a.exr", "", "b.%04d.exr"}},
        {"\n\n", {"", ""}},
        // Carriage returns, spaces, tabs and NUL bytes belong to the line.
        {"a.exr\r\n b .exr\t\n"s, {"a.exr\r", " b .exr\t"}},
        {"a\0b\nc"s, {"a\0b"s, "c"}},
        {"plate \xc3\xa9.exr\n", {"plate \xc3\xa9.exr"}},
        {longName + "\nb", {longName, "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 40)));
        EXPECT_EQ(linesOf(c.text), c.lines);
    }
}

TEST(InputList, UnreadableListIsRefused) {
    TempDir dir;
    expectError([&] { InputList list((dir / "missing.txt").string()); },
                failures::cannotReadInputList);
    // A directory opens like a file; reading it fails.
    expectError(
        [&] {
            InputList list(dir.path().string());
            list.next();
        },
        failures::cannotReadInputList);
}

} // namespace
} // namespace huecast
