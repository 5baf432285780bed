// The mapping from exception types to failures, shared by the entry and the list of probes.
#include "color/CurrentFailure.h"

#include "color/ColorProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <exception>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

const Failure& currentFailure() {
    try {
        throw;
    } catch (const Error& e) {
        return e.failure();
    } catch (const OCIO::Exception&) {
        return failures::colorConfigFailure;
    } catch (const std::exception&) {
        return failures::cannotProcessInput;
    }
}

Error currentError() {
    try {
        throw;
    } catch (const Error& e) {
        return e;
    } catch (const OCIO::Exception& e) {
        return Error(failures::colorConfigFailure)
            .withVariable(unresolvedContextVariable(e.what()))
            .withLibrary(e.what());
    } catch (const std::exception& e) {
        return Error(failures::cannotProcessInput).withLibrary(e.what());
    }
}

} // namespace huecast
