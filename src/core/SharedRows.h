// The rows several commands share, each written once: its word, how its value is read and its
// help line. A command joins them to its own rows, saying where in its request each value goes as a
// function from the request to the field:
//     configRow<[](ConvertRequest& r) -> auto& { return r.config; }>()
#pragma once

#include "core/Error.h"
#include "core/OptionRow.h"
#include "core/OptionValues.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace huecast {

namespace fieldAccess {

// The request type a field accessor takes.
template <class Access> struct AccessOf : AccessOf<decltype(&Access::operator())> {};
template <class Lambda, class Field, class Request>
struct AccessOf<Field& (Lambda::*)(Request&) const> {
    using RequestType = Request;
};
template <auto field> using RequestOf = typename AccessOf<decltype(field)>::RequestType;

} // namespace fieldAccess

// The OpenColorIO configuration every command loads.
template <auto field> constexpr OptionRow<fieldAccess::RequestOf<field>> configRow() {
    return {"--config", Arity::value,
            [](fieldAccess::RequestOf<field>& r, const std::string& v) { field(r) = v; },
            "the OpenColorIO configuration: a config file or an ocio:// name of a built-in one"};
}

// A variable of the configuration's context, set for this job.
template <auto field>
constexpr OptionRow<fieldAccess::RequestOf<field>>
contextRow(std::string_view help = "set a context variable of the configuration for this job, "
                                   "as NAME=VALUE (repeatable, once per name)") {
    return {"--context", Arity::repeated,
            [](fieldAccess::RequestOf<field>& r, const std::string& v) {
                addContextVariable(field(r), v);
            },
            help};
}

// The source colour space; commands differ in what happens without it.
template <auto field>
constexpr OptionRow<fieldAccess::RequestOf<field>>
sourceRow(std::string_view help = "the source colour space (default: each file's hint)") {
    return {"--src", Arity::value,
            [](fieldAccess::RequestOf<field>& r, const std::string& v) { field(r) = v; }, help};
}

// The frames of a sequence to take: both words or neither, last at least first.
template <auto first, auto last>
constexpr std::array<OptionRow<fieldAccess::RequestOf<first>>, 2> frameRangeRows() {
    using Request = fieldAccess::RequestOf<first>;
    return {{
        {"--first", Arity::value,
         [](Request& r, const std::string& v) { first(r) = parseInteger(v); },
         "the first frame of the sequence to take (with --last)"},
        {"--last", Arity::value,
         [](Request& r, const std::string& v) { last(r) = parseInteger(v); },
         "the last frame of the sequence to take, at least --first (with --first)"},
    }};
}

// The layer of the input to read.
template <auto field> constexpr OptionRow<fieldAccess::RequestOf<field>> layerRow() {
    return {"--layer", Arity::value,
            [](fieldAccess::RequestOf<field>& r, const std::string& v) { field(r) = v; },
            "the layer to read (case-sensitive)"};
}

// The descriptor the parent reads progress lines from; refused when it cannot be written.
template <auto field>
constexpr OptionRow<fieldAccess::RequestOf<field>>
progressFdRow(std::string_view help = "write progress lines to this descriptor") {
    return {"--progress-fd", Arity::value,
            [](fieldAccess::RequestOf<field>& r, const std::string& v) {
                field(r) = parseInteger(v);
                if (!isWritableDescriptor(field(r)))
                    throw Error(failures::unwritableProgress);
            },
            help};
}

// Required by the commands that answer in JSON; its presence is what counts.
template <class Request> constexpr OptionRow<Request> jsonRow() {
    return {"--json", Arity::flag, [](Request&, const std::string&) {},
            "write the answer as one JSON line (required)"};
}

} // namespace huecast
