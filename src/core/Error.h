// The one exception type: a fixed message, an error code and the exit status.
#pragma once

#include <stdexcept>

namespace huecast {

class Error : public std::runtime_error {
public:
    Error(const char* message, int exitStatus, const char* errorCode)
        : std::runtime_error(message), status(exitStatus), code(errorCode) {}

    static Error badArguments(const char* message) { return {message, 2, "bad_arguments"}; }
    static Error inputError(const char* message) { return {message, 3, "input_error"}; }
    static Error outputError() { return {"Cannot write the output.", 3, "output_error"}; }

    int status;
    const char* code; // static text, never owned
};

} // namespace huecast
