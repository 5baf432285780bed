// The colour library's built-in studio configuration, the one huecast loads without --config,
// read once for a test process, with the library's own log messages off.
#pragma once

#include <OpenColorIO/OpenColorIO.h>

namespace huecast::test {

const OCIO_NAMESPACE::ConstConfigRcPtr& studioConfig();

} // namespace huecast::test
