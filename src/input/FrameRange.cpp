// Negative frames and a range of one frame are allowed.
#include "input/FrameRange.h"

#include "core/Error.h"

#include <string>

namespace huecast {

void checkFrameRange(const std::optional<int32_t>& first, const std::optional<int32_t>& last) {
    if (first && !last)
        throw Error(failures::invalidFrameRange).withOption("--first", std::to_string(*first));
    if (last && (!first || *last < *first))
        throw Error(failures::invalidFrameRange).withOption("--last", std::to_string(*last));
}

} // namespace huecast
