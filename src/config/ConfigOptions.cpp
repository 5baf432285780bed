// Config reads no input: only the configuration and what to say of it.
#include "config/ConfigOptions.h"

#include "core/Error.h"
#include "core/SharedRows.h"

#include <array>

namespace huecast {

namespace {

using Row = OptionRow<ConfigRequest>;
using Request = ConfigRequest;

// The shared rows are handed an accessor to the field they fill; jsonRow gets none, as the request
// is not where --json is recorded. colorSpace is stored as typed and looked up only once the
// configuration is at hand, in runConfig.
constexpr std::array rows{
    jsonRow<Request>(),
    Row{"--check", Arity::flag, [](Request& r, const std::string&) { r.check = true; },
        "build the processor of every item and list those that fail"},
    configRow<[](Request& r) -> auto& { return r.config; }>(),
    contextRow<[](Request& r) -> auto& { return r.context; }>(
        "set a context variable of the configuration for the processors of --check, as "
        "NAME=VALUE (repeatable, once per name)"),
    Row{"--colorspace", Arity::value, [](Request& r, const std::string& v) { r.colorSpace = v; },
        "also list the views the viewing rules offer for this source colour space"},
};

constexpr std::array<std::string_view, 2> examples{
    "--json",
    "--json --config ocio://default --colorspace ACEScg --check --context SHOT=a",
};

// The request is left unnamed because only the words seen matter here.
void check(const Request&, const SeenWords& seen) {
    if (!seen.contains("--json"))
        throw Error(failures::configWithoutJson).withOption("--json");
}

} // namespace

// Built once on first use, then shared by reference. Unlike compare, it sets no leading-word
// members, since config takes no inputs; rows and examples have static storage, so the options can
// refer to them for as long as they live.
const CommandOptions<ConfigRequest>& configOptions() {
    static const CommandOptions<ConfigRequest> options{
        .word = "config",
        .summary = "describe the colour configuration as one JSON line",
        .usage = "--json [OPTIONS]",
        .examples = examples,
        .smoke = "--json",
        .rows = rows,
        .unknownWord = &failures::unknownConfigOption,
        .check = check,
    };
    return options;
}

} // namespace huecast
