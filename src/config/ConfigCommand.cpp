// The config command: the whole line is made before any of it is written.
#include "config/ConfigCommand.h"

#include "config/ConfigReport.h"
#include "core/Error.h"
#include "core/StandardStreams.h"

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

// A --colorspace the configuration lacks is refused as convert refuses an unknown source: the
// ocio_error line, with the word, the item and the library's own words for it.
void requireColorSpace(const ConfigRequest& request, const OCIO::ConstConfigRcPtr& config) {
    if (request.colorSpace.empty() || config->getColorSpace(request.colorSpace.c_str()))
        return;
    Error error(failures::colorConfigFailure);
    error.withOption("--colorspace", request.colorSpace).withItem("source");
    try {
        (void)config->getProcessor(request.colorSpace.c_str(), OCIO::ROLE_DEFAULT);
    } catch (const OCIO::Exception& e) {
        error.withLibrary(e.what());
    }
    throw error;
}

} // namespace

int runConfig(const ConfigRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    requireColorSpace(request, config);
    writeOutputLine(configReportLine(request, config));
    return 0;
}

} // namespace huecast
