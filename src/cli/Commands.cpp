// Each command takes only its own request, parsed against its own rows.
#include "cli/Commands.h"

#include "bake/BakeCommand.h"
#include "bake/BakeOptions.h"
#include "compare/CompareCommand.h"
#include "compare/CompareOptions.h"
#include "config/ConfigCommand.h"
#include "config/ConfigOptions.h"
#include "convert/ConvertDriver.h"
#include "convert/ConvertOptions.h"
#include "inspect/InspectCommand.h"
#include "inspect/InspectOptions.h"
#include "probe/ProbeCommand.h"
#include "probe/ProbeOptions.h"

#include <array>

namespace huecast {

// Supplies the command table that parsing and help work from. Each row ties a request type to its
// options and run function at compile time, through commandEntry. Row order matters to readers,
// since the program help lists commands in it.
std::span<const CommandEntry> commandTable() {
    // Static, so the returned span stays valid after the call.
    static const std::array commands{
        commandEntry<ProbeRequest, probeOptions, runProbe>(),
        commandEntry<ConvertRequest, convertOptions, runConvert>(),
        commandEntry<ConfigRequest, configOptions, runConfig>(),
        commandEntry<BakeRequest, bakeOptions, runBake>(),
        commandEntry<InspectRequest, inspectOptions, runInspect>(),
        commandEntry<CompareRequest, compareOptions, runCompare>(),
    };
    return commands;
}

} // namespace huecast
