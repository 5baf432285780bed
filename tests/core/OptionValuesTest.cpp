// The values option words take: integers, sizes and descriptors.
#include "core/OptionValues.h"

#include "ExpectError.h"
#include "Pipe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace huecast {
namespace {

using test::expectError;
using test::Pipe;

// Leading zeros neither switch to octal nor count toward overflow: 007 is 7, and fifteen digits
// ending in 12 still fit. Both ends of the int32_t range are accepted.
TEST(ParseInteger, AcceptsWholeBase10Text) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"0", 0},
                 {"-0", 0},
                 {"007", 7},
                 {"-5", -5},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"000000000000012", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << c.text;
}

// 2147483648 and -2147483649 each lie one step outside the int32_t range; the twenty-digit text is
// too large for 64 bits as well.
TEST(ParseInteger, RefusesEverythingElse) {
    for (const char* text : {"", "-", "+5", " 5", "5 ", "0x10", "1.5", "1e3", "12a", "--5",
                             "2147483648", "-2147483649", "99999999999999999999"})
        expectError([&] { parseInteger(text); }, failures::notAnInteger);
}

// The bound is on the product, not on either side: the fourth row gives exactly 768614336404564650
// pixels, and the last gives 768614335330822827, where one more line of height would pass the
// bound.
TEST(ParseFrameSize, AcceptsWidthAndHeight) {
    const struct {
        const char* text;
        FrameSize size;
    } cases[] = {{"1920x1080", {1920, 1080}},
                 {"1x1", {1, 1}},
                 {"007x08", {7, 8}},
                 // Exactly the largest pixel count a frame buffer may have.
                 {"375525150x2046771931", {375525150, 2046771931}},
                 {"2147483647x357913941", {2147483647, 357913941}}};
    for (const auto& c : cases)
        EXPECT_EQ(parseFrameSize(c.text), c.size) << c.text;
}

// A lowercase x must be present, then both sides must be integers, then both must be positive, and
// last the product must fit. So 0x1080 is a width of 0, not a hexadecimal number, and x1080 fails
// on its empty width.
TEST(ParseFrameSize, RefusesInOrder) {
    const struct {
        const char* text;
        const Failure& failure;
    } cases[] = {
        {"1920X1080", failures::notDimensions},
        {"", failures::notDimensions},
        {"1920*1080", failures::notDimensions},
        {"x1080", failures::notAnInteger},
        {"1920x", failures::notAnInteger},
        {"+5x5", failures::notAnInteger},
        {"5x+5", failures::notAnInteger},
        {"1920x1080x2", failures::notAnInteger},
        {"1920 x1080", failures::notAnInteger},
        {"0x1080", failures::nonPositiveDimensions},
        {"1920x0", failures::nonPositiveDimensions},
        {"-1x-1", failures::nonPositiveDimensions},
        {"2147483647x2147483647", failures::dimensionsTooLarge},
        {"2147483647x357913942", failures::dimensionsTooLarge},
        // Non-positive is decided before the capacity.
        {"-2147483648x-2147483648", failures::nonPositiveDimensions},
    };
    for (const auto& c : cases)
        expectError([&] { parseFrameSize(c.text); }, c.failure);
}

TEST(IsWritableDescriptor, FollowsAccessMode) {
    Pipe p;
    ASSERT_GE(p.read, 0);
    EXPECT_TRUE(isWritableDescriptor(p.write));
    EXPECT_FALSE(isWritableDescriptor(p.read));

    const int writeOnly = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int readWrite = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int readOnly = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writeOnly, 0);
    ASSERT_GE(readWrite, 0);
    ASSERT_GE(readOnly, 0);
    EXPECT_TRUE(isWritableDescriptor(writeOnly));
    EXPECT_TRUE(isWritableDescriptor(readWrite));
    EXPECT_FALSE(isWritableDescriptor(readOnly));
    // Nothing may be opened between these closes and the last check: a new descriptor takes the
    // lowest free number and could bring writeOnly back to life.
    close(writeOnly);
    close(readWrite);
    close(readOnly);
    // Closed: the number names no open descriptor.
    EXPECT_FALSE(isWritableDescriptor(writeOnly));
}

TEST(IsWritableDescriptor, RefusesZeroAndNegative) {
    // Zero is refused even when standard input happens to be writable.
    const int saved = dup(0);
    const int readWrite = open("/dev/null", O_RDWR);
    ASSERT_GE(readWrite, 0);
    ASSERT_EQ(dup2(readWrite, 0), 0);
    // EXPECT rather than ASSERT, so that a failure still reaches the code below that restores
    // descriptor 0.
    EXPECT_FALSE(isWritableDescriptor(0));
    // A negative saved is taken to mean that descriptor 0 was not open at the start, so closing it
    // puts that state back.
    if (saved >= 0) {
        dup2(saved, 0);
        close(saved);
    } else {
        close(0);
    }
    close(readWrite);
    // Written as -2147483647 - 1, the lowest value stays an int; -2147483648 would have a wider
    // type, and the list needs a single one.
    for (int fd : {-1, -2, -2147483647 - 1})
        EXPECT_FALSE(isWritableDescriptor(fd)) << fd;
}

} // namespace
} // namespace huecast
