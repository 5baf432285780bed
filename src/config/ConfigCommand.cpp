// The config command: the whole line is made before any of it is written.
#include "config/ConfigCommand.h"

#include "config/ConfigReport.h"
#include "core/StandardStreams.h"

namespace huecast {

int runConfig(const ConfigRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    writeOutputLine(configReportLine(request, config));
    return 0;
}

} // namespace huecast
