/*
 * The static's initializer runs once, even under concurrent first calls, and silences the library
 * before the load can log anything.
 */
#include "StudioConfig.h"

#include "color/ConvertDefaults.h"

namespace huecast::test {

const OCIO_NAMESPACE::ConstConfigRcPtr& studioConfig() {
    static const OCIO_NAMESPACE::ConstConfigRcPtr config = [] {
        OCIO_NAMESPACE::SetLoggingLevel(OCIO_NAMESPACE::LOGGING_LEVEL_NONE);
        return OCIO_NAMESPACE::Config::CreateFromFile(builtinDefaultConfig);
    }();
    return config;
}

} // namespace huecast::test
