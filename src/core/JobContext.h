// What a job is given besides its words, read once when it begins (on the command line or handed
// to a waiting spare) and handed down in its request.
#pragma once

#include <cstdint>

namespace huecast {

struct JobContext {
    // The CPUs it may use, at least 1.
    unsigned cpus = 1;
    // The bytes it may still take before something stops it.
    uint64_t memoryBytes = UINT64_MAX;
    // Its error lines, a list's included, carry their failure's detail.
    bool errorDetail = false;

    bool operator==(const JobContext&) const = default;
};

} // namespace huecast
