// Two fixed buffers and a lock-free index: all a signal handler, on any thread, may touch.
#include "process/SignalCleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace huecast {

namespace {

// The handler reads the slot the index names; a new name goes into the other slot first, so a
// handler running meanwhile still sees a whole path.
std::array<std::array<char, PATH_MAX>, 2> slots{};
std::atomic<int> current{-1}; // the slot holding the registered path, -1 for none
int lastUsed = 0;
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

void registerSignalCleanup(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.size() >= PATH_MAX) {
        // Too long to keep; such a path cannot be created either.
        current.store(-1);
        return;
    }
    const int slot = 1 - lastUsed;
    std::memcpy(slots[static_cast<size_t>(slot)].data(), text.c_str(), text.size() + 1);
    current.store(slot);
    lastUsed = slot;
}

void clearSignalCleanup() { current.store(-1); }

void runSignalCleanup() noexcept {
    const int slot = current.load();
    if (slot >= 0)
        unlink(slots[static_cast<size_t>(slot)].data());
}

} // namespace huecast
