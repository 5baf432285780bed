// The one exception type: a failure from the table in core/Failures.h.
#pragma once

#include "core/Failures.h"

#include <stdexcept>

namespace huecast {

class Error : public std::runtime_error {
public:
    explicit Error(const Failure& failure)
        : std::runtime_error(failure.message), status(failure.status), code(failure.code),
          failure_(&failure) {}
    Error(const Failure&&) = delete; // only entries of the table, which outlive every Error

    // Its row of the failure table, whose line runMain writes.
    const Failure& failure() const { return *failure_; }

    int status;
    const char* code; // static text, never owned

private:
    const Failure* failure_;
};

} // namespace huecast
