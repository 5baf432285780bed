// A mutex and a count of claimed bytes.
#include "convert/MemoryBudget.h"

#include <utility>

namespace huecast {

// The source is left with no budget and zero bytes, so its destructor gives nothing back.
MemoryBudget::Claim::Claim(Claim&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryBudget::Claim& MemoryBudget::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        // What this claim held goes back first; overwriting it would leave those bytes counted for
        // good.
        shrinkTo(0);
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

MemoryBudget::Claim::~Claim() { shrinkTo(0); }

void MemoryBudget::Claim::shrinkTo(uint64_t bytes) {
    if (budget_ && bytes < bytes_) {
        budget_->giveBack(bytes_ - bytes);
        bytes_ = bytes;
    }
}

std::optional<MemoryBudget::Claim> MemoryBudget::tryClaim(uint64_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Subtracting avoids a sum that could wrap, and the first test keeps the subtraction from
    // wrapping. With total_ 100 and 70 claimed, 30 fits and 31 does not.
    if (bytes > total_ || claimed_ > total_ - bytes)
        return std::nullopt;
    claimed_ += bytes;
    // The claim points back here, so the budget must outlive it.
    return Claim(this, bytes);
}

void MemoryBudget::giveBack(uint64_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    claimed_ -= bytes;
}

} // namespace huecast
