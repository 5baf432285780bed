// What a config run is asked besides the configuration itself.
#pragma once

#include "color/ConvertDefaults.h"
#include "core/JobContext.h"

#include <string>

namespace huecast {

struct ConfigRequest {
    // The source colour space whose views the viewing rules offer; empty for none.
    std::string colorSpace;
    // Build every processor of the configuration and report what fails.
    bool check = false;
    // The context variables --check builds every processor with.
    ContextVars context;
    std::string config = builtinDefaultConfig;
    JobContext job;

    bool operator==(const ConfigRequest&) const = default;
};

} // namespace huecast
