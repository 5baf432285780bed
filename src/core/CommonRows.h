// Rows that read the same way in every command that has them: the configuration, the progress
// descriptor and the --json flag.
#pragma once

#include "core/Error.h"
#include "core/OptionRow.h"
#include "core/OptionValues.h"

#include <string>

namespace huecast {

// Request has a config string.
template <class Request> constexpr OptionRow<Request> configRow() {
    return {"--config", Arity::value, [](Request& r, const std::string& v) { r.config = v; },
            "OpenColorIO configuration (every command)"};
}

// Request has an int32_t progressFd.
template <class Request> constexpr OptionRow<Request> progressFdRow() {
    return {"--progress-fd", Arity::value,
            [](Request& r, const std::string& v) {
                r.progressFd = parseInteger(v);
                if (!isWritableDescriptor(r.progressFd))
                    throw Error(failures::unwritableProgress);
            },
            "write a progress line here after each frame"};
}

// Its presence is what counts; the command's check asks for it.
template <class Request> constexpr OptionRow<Request> jsonRow() {
    return {"--json", Arity::flag, [](Request&, const std::string&) {},
            "required by `probe`, `config`, `inspect` and `compare`"};
}

} // namespace huecast
