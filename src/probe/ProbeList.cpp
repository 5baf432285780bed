// Probes the inputs of a list one after another, each with nothing but the shared configuration
// in common with the others.
#include "probe/ProbeList.h"

#include "color/CurrentFailure.h"
#include "core/StandardStreams.h"
#include "input/InputList.h"
#include "probe/ProbeReport.h"

#include <optional>
#include <string>

namespace huecast {

namespace {

struct Answer {
    std::string line;
    int status = 0;
};

Answer answer(const ProbeRequest& one, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    // A command-line word cannot hold a NUL byte, so no file has a name with one; the system
    // calls would see the name cut short at it.
    if (one.input.find('\0') != std::string::npos)
        return {std::string(failures::cannotOpenInput.line), failures::cannotOpenInput.status};
    try {
        return {probeReportLine(one, config), 0};
    } catch (const std::exception&) {
        const Error error = currentError();
        return {errorLine(error, one.job.errorDetail), error.status};
    }
}

} // namespace

int runProbeList(const ProbeRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    InputList list(request.inputsFrom);
    ProbeRequest one = request;
    one.inputsFrom.clear();
    int status = 0;
    while (std::optional<std::string> input = list.next()) {
        one.input = std::move(*input);
        const Answer reply = answer(one, config);
        writeOutputLine(reply.line);
        if (status == 0)
            status = reply.status;
    }
    return status;
}

} // namespace huecast
