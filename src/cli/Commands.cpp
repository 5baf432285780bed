// Each command takes only its own request, parsed against its own rows.
#include "cli/Commands.h"

#include "bake/BakeCommand.h"
#include "bake/BakeOptions.h"
#include "config/ConfigCommand.h"
#include "config/ConfigOptions.h"
#include "convert/ConvertDriver.h"
#include "convert/ConvertOptions.h"
#include "probe/ProbeCommand.h"
#include "probe/ProbeOptions.h"

#include <array>

namespace huecast {

std::span<const CommandEntry> commandTable() {
    static const std::array commands{
        commandEntry<ProbeRequest, probeOptions, runProbe>(),
        commandEntry<ConvertRequest, convertOptions, runConvert>(),
        commandEntry<ConfigRequest, configOptions, runConfig>(),
        commandEntry<BakeRequest, bakeOptions, runBake>(),
    };
    return commands;
}

} // namespace huecast
