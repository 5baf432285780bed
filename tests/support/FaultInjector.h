// The fault injector preloaded into the built binary (CrashInjector.c): where it is, and the
// environment that sets it on a run. Inline, since only the black-box tests' build knows the path.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace huecast::test {

// Empty where the injector is not built (sanitizer builds).
inline std::string faultInjector() {
#ifdef HUECAST_CRASH_INJECTOR
    return HUECAST_CRASH_INJECTOR;
#else
    return {};
#endif
}

// The environment that makes the countth read or write call (on: "read" or "write") on the
// fileth file inside directory crash with fault, or stop the run with fault "stop".
inline std::vector<std::string> injectedFault(const std::string& fault, const std::string& on,
                                              const std::filesystem::path& directory, int file,
                                              int count) {
    return {"LD_PRELOAD=" + faultInjector(),
            "HUECAST_INJECT_FAULT=" + fault,
            "HUECAST_INJECT_ON=" + on,
            "HUECAST_INJECT_DIR=" + std::filesystem::canonical(directory).string(),
            "HUECAST_INJECT_FILE=" + std::to_string(file),
            "HUECAST_INJECT_COUNT=" + std::to_string(count)};
}

} // namespace huecast::test
