// The one exception type: a failure from the table in core/Failures.h, with what is known of
// where it happened.
#pragma once

#include "core/Failures.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace huecast {

// Shown only when the caller asks for it: the word at fault, the output that failed, the file
// and frame, the layers to choose from, the colour item, the context variable missing and the
// library's own message. Empty fields are left out.
struct ErrorDetail {
    std::string option;
    std::string value;
    std::string output; // stdout, progress or directory
    std::string path;
    std::optional<int64_t> frame;
    std::vector<std::string> layers;
    std::string item; // config, source, look, lookFile, cccid, colorSpace, display or view
    std::string variable;
    std::string library;

    bool empty() const {
        return option.empty() && value.empty() && output.empty() && path.empty() && !frame &&
               layers.empty() && item.empty() && variable.empty() && library.empty();
    }
};

class Error : public std::runtime_error {
public:
    explicit Error(const Failure& failure)
        : std::runtime_error(failure.message), status(failure.status), code(failure.code),
          failure_(&failure) {}
    Error(const Failure&&) = delete; // only entries of the table, which outlive every Error

    // Its row of the failure table, whose line runMain writes.
    const Failure& failure() const { return *failure_; }

    // For a throw expression: throw Error(failures::x).withOption(word, value).
    Error& withOption(std::string option, std::string value = {}) {
        detail.option = std::move(option);
        detail.value = std::move(value);
        return *this;
    }
    Error& withOutput(std::string output) {
        detail.output = std::move(output);
        return *this;
    }
    Error& withPath(std::string path) {
        detail.path = std::move(path);
        return *this;
    }
    Error& withFrame(int64_t frame) {
        detail.frame = frame;
        return *this;
    }
    Error& withItem(std::string item) {
        detail.item = std::move(item);
        return *this;
    }
    Error& withLayers(std::vector<std::string> layers) {
        detail.layers = std::move(layers);
        return *this;
    }
    Error& withVariable(std::string name) {
        detail.variable = std::move(name);
        return *this;
    }
    Error& withLibrary(std::string message) {
        detail.library = std::move(message);
        return *this;
    }

    int status;
    const char* code; // static text, never owned
    ErrorDetail detail;

private:
    const Failure* failure_;
};

// The error line of an error: its table row's line, or with the detail as one more member.
std::string errorLine(const Error& error, bool withDetail);

} // namespace huecast
