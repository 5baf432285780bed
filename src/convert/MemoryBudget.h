// The frame memory of a run: what the frames in flight have claimed out of what the process may
// use, so that a frame is read only when it fits beside them.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace huecast {

class MemoryBudget {
public:
    explicit MemoryBudget(uint64_t bytes) : total_(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Bytes claimed from a budget, given back when the claim goes. Empty by default.
    class Claim {
    public:
        Claim() = default;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        ~Claim();
        // Gives back all but bytes: a frame past its largest step holds less.
        void shrinkTo(uint64_t bytes);
        uint64_t bytes() const { return bytes_; }

    private:
        friend class MemoryBudget;
        Claim(MemoryBudget* budget, uint64_t bytes) : budget_(budget), bytes_(bytes) {}
        MemoryBudget* budget_ = nullptr;
        uint64_t bytes_ = 0;
    };

    // A claim of bytes when they fit beside everything claimed now; none otherwise. Thread-safe.
    std::optional<Claim> tryClaim(uint64_t bytes);
    // Whether bytes fit with nothing else claimed.
    bool couldFit(uint64_t bytes) const { return bytes <= total_; }

private:
    void giveBack(uint64_t bytes);

    const uint64_t total_;
    std::mutex mutex_;
    uint64_t claimed_ = 0;
};

} // namespace huecast
