// The mapping from exception types to failures, shared by the entry and the list of probes.
#include "color/CurrentFailure.h"

#include "core/Error.h"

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

} // namespace huecast
