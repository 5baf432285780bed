// The checks --fail-on names: each one's word, its failure, and the finding that breaks it.
#pragma once

#include "core/Failures.h"
#include "inspect/FrameStats.h"
#include "inspect/InspectRequest.h"

#include <array>
#include <string_view>

namespace huecast {

struct FrameCheckEntry {
    FrameCheck check;
    std::string_view word;
    const Failure* failure;
    bool FrameFindings::* finding; // null for a missing frame
};

// In the order a run reports the first one broken.
inline constexpr std::array<FrameCheckEntry, 6> frameChecks{{
    {FrameCheck::nan, "nan", &failures::frameHasNan, &FrameFindings::nan},
    {FrameCheck::inf, "inf", &failures::frameHasInf, &FrameFindings::inf},
    {FrameCheck::negative, "negative", &failures::frameHasNegative, &FrameFindings::negative},
    {FrameCheck::black, "black", &failures::frameIsBlack, &FrameFindings::black},
    {FrameCheck::constant, "constant", &failures::frameIsConstant, &FrameFindings::constant},
    {FrameCheck::missing, "missing", &failures::frameIsMissing, nullptr},
}};

} // namespace huecast
