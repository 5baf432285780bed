// Each command takes only its own request, parsed against its own rows.
#include "cli/Commands.h"

#include "bake/BakeCommand.h"
#include "bake/BakeOptions.h"
#include "cli/OptionParser.h"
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

namespace {

using Config = OCIO_NAMESPACE::ConstConfigRcPtr;

template <class Request> using RunFunction = int (*)(const Request&, const Config&);

template <class Request, const CommandOptions<Request>& (*options)(), RunFunction<Request> run>
Job parseJob(std::span<const std::string> words) {
    Request request = parseOptions(words, options());
    std::string config = request.config;
    return {
        .config = std::move(config),
        .request = std::move(request),
        .run =
            [](const std::any& parsed, const JobContext& context, const Config& loaded) {
                Request withContext = std::any_cast<const Request&>(parsed);
                withContext.job = context;
                return run(withContext, loaded);
            },
    };
}

constexpr std::array commands{
    CommandEntry{"probe", parseJob<ProbeRequest, probeOptions, runProbe>},
    CommandEntry{"convert", parseJob<ConvertRequest, convertOptions, runConvert>},
    CommandEntry{"config", parseJob<ConfigRequest, configOptions, runConfig>},
    CommandEntry{"bake", parseJob<BakeRequest, bakeOptions, runBake>},
    CommandEntry{"inspect", parseJob<InspectRequest, inspectOptions, runInspect>},
    CommandEntry{"compare", parseJob<CompareRequest, compareOptions, runCompare>},
};

} // namespace

std::span<const CommandEntry> commandTable() { return commands; }

} // namespace huecast
