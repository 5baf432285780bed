// Config reads no input: only the configuration and what to say of it.
#include "config/ConfigOptions.h"

#include "core/Error.h"
#include "core/OptionValues.h"

#include <array>

namespace huecast {

namespace {

using Row = OptionRow<ConfigRequest>;

constexpr std::array rows{
    // Its presence is what counts.
    Row{"--json", Arity::flag, [](ConfigRequest&, const std::string&) {},
        "required by `probe` and `config`"},
    Row{"--check", Arity::flag, [](ConfigRequest& r, const std::string&) { r.check = true; },
        "`config`: build every processor and list what fails"},
    Row{"--config", Arity::value, [](ConfigRequest& r, const std::string& v) { r.config = v; },
        "OpenColorIO configuration (every command)"},
    Row{"--context", Arity::repeated,
        [](ConfigRequest& r, const std::string& v) { addContextVariable(r.context, v); },
        "set a context variable of the configuration for this job (repeatable, once per name; "
        "`config`: for `--check`)"},
    Row{"--colorspace", Arity::value,
        [](ConfigRequest& r, const std::string& v) { r.colorSpace = v; },
        "`config`: list the views the viewing rules offer for this source"},
};

void check(const ConfigRequest&, const SeenWords& seen) {
    if (!seen.contains("--json"))
        throw Error(failures::configWithoutJson).withOption("--json");
}

} // namespace

const CommandOptions<ConfigRequest>& configOptions() {
    static const CommandOptions<ConfigRequest> options{
        .rows = rows,
        .unknownWord = &failures::unknownConfigOption,
        .check = check,
    };
    return options;
}

} // namespace huecast
