// The probe command: the report of one input, or the answers for a list.
#include "probe/ProbeCommand.h"

#include "core/StandardStreams.h"
#include "probe/ProbeList.h"
#include "probe/ProbeReport.h"

namespace huecast {

int runProbe(const ProbeRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    if (!request.inputsFrom.empty())
        return runProbeList(request, config);
    writeOutputLine(probeReportLine(request, config));
    return 0;
}

} // namespace huecast
