// Every refusal is bad_arguments: the caller names the word the value belongs to.
#include "core/OptionValues.h"

#include "core/Error.h"
#include "core/StandardStreams.h"

#include <charconv>
#include <cmath>
#include <fcntl.h>

namespace huecast {

namespace {

// The largest pixel count whose three 4-byte floats per pixel fit a signed 64-bit byte count.
constexpr uint64_t maxPixelCount = 768614336404564650ULL;

} // namespace

// The whole text must be the number: from_chars skips no white space and takes no plus sign, and
// "12x" stops before end, so it is refused. Out-of-range values set ec.
int32_t parseInteger(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end)
        throw Error(failures::notAnInteger);
    return value;
}

double parseLimit(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", so the finite check is needed besides the sign check.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0)
        throw Error(failures::notALimit);
    return value;
}

FrameSize parseFrameSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        throw Error(failures::notDimensions);
    // Splits at the first x: "1920x1080" gives 1920 and 1080, while a second x or an empty side
    // fails in parseInteger.
    const FrameSize size{parseInteger(text.substr(0, x)), parseInteger(text.substr(x + 1))};
    if (size.width <= 0 || size.height <= 0)
        throw Error(failures::nonPositiveDimensions);
    // Both sides are positive by now, so the casts keep their values, and the product of two
    // int32_t values fits 64 bits.
    if (static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) > maxPixelCount)
        throw Error(failures::dimensionsTooLarge);
    return size;
}

void addContextVariable(std::vector<std::pair<std::string, std::string>>& variables,
                        const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw Error(failures::notAContextVariable);
    std::string name = text.substr(0, equals);
    // Checked before anything is added, so a refused name leaves the list as it was. "A=B=C" gives
    // name A and value "B=C".
    for (const auto& variable : variables)
        if (variable.first == name)
            throw Error(failures::duplicateOption);
    variables.emplace_back(std::move(name), text.substr(equals + 1));
}

bool isWritableDescriptor(int descriptor) {
    if (descriptor <= 0)
        return false;
    // Once the streams are isolated, 1 and 2 are /dev/null, so the query goes to the private
    // duplicate. One the parent closed is -1, and fcntl then fails.
    const int flags = fcntl(processDescriptor(descriptor), F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace huecast
