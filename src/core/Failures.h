// Every failure huecast reports, by name, from core/Failures.def: code, exit status, message and
// the whole error line.
#pragma once

#include "core/FailureLine.h"

#include <array>
#include <string_view>

namespace huecast {

struct Failure {
    const char* code; // static text, as are message and line
    int status;
    const char* message;
    std::string_view line; // written as it is, even from a signal handler
};

namespace failures {

#define HUECAST_FAILURE(name, code, status, message)                                               \
    inline constexpr Failure name{code, status, message, HUECAST_FAILURE_LINE(code, message)};
#include "core/Failures.def"
#undef HUECAST_FAILURE

// Every entry, for the checks that walk the table.
inline constexpr std::array all{
#define HUECAST_FAILURE(name, code, status, message) &name,
#include "core/Failures.def"
#undef HUECAST_FAILURE
};

} // namespace failures

} // namespace huecast
