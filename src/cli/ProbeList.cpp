// Probes the inputs of a list one after another, each with nothing but the shared configuration
// in common with the others.
#include "cli/ProbeList.h"

#include "cli/CurrentFailure.h"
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

Answer answer(const Options& one, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    // A command-line word cannot hold a NUL byte, so no file has a name with one; the system
    // calls would see the name cut short at it.
    if (one.inputPath.find('\0') != std::string::npos)
        return {std::string(failures::cannotOpenInput.line), failures::cannotOpenInput.status};
    try {
        return {probeReportLine(one, config), 0};
    } catch (const std::exception&) {
        const Failure& failure = currentFailure();
        return {std::string(failure.line), failure.status};
    }
}

} // namespace

int runProbeList(const Options& options, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    InputList list(options.inputsFrom);
    Options one = options;
    one.inputsFrom.clear();
    int status = 0;
    while (std::optional<std::string> input = list.next()) {
        one.inputPath = std::move(*input);
        const Answer reply = answer(one, config);
        writeOutputLine(reply.line);
        if (status == 0)
            status = reply.status;
    }
    return status;
}

} // namespace huecast
