// Claims on a run's frame memory.
#include "convert/MemoryBudget.h"

#include <gtest/gtest.h>

namespace huecast {
namespace {

TEST(MemoryBudget, ClaimsFitBesideEachOtherUntilGivenBack) {
    MemoryBudget budget(100);
    std::optional<MemoryBudget::Claim> first = budget.tryClaim(60);
    ASSERT_TRUE(first);
    EXPECT_FALSE(budget.tryClaim(41)) << "60 + 41 is over 100";
    {
        // 60 + 40 fills the budget exactly, so even one more byte is refused. The block's end
        // destroys this claim and returns its 40 bytes.
        std::optional<MemoryBudget::Claim> second = budget.tryClaim(40);
        ASSERT_TRUE(second);
        EXPECT_FALSE(budget.tryClaim(1));
    }
    first->shrinkTo(20);
    EXPECT_EQ(first->bytes(), 20u);
    MemoryBudget::Claim moved = std::move(*first);
    // The granted claim is a temporary that ends with this statement, so the next line again
    // competes only with the 20 bytes held: 20 + 81 is over 100.
    EXPECT_TRUE(budget.tryClaim(80)) << "a shrunk claim gives the rest back";
    EXPECT_FALSE(budget.tryClaim(81)) << "a moved claim still holds its bytes";
    // Assigning an empty claim releases the last 20 bytes.
    moved = MemoryBudget::Claim();
    EXPECT_TRUE(budget.tryClaim(100));
}

TEST(MemoryBudget, WhatCouldNeverFit) {
    MemoryBudget budget(100);
    EXPECT_TRUE(budget.couldFit(100));
    EXPECT_FALSE(budget.couldFit(101));
    EXPECT_FALSE(budget.tryClaim(101));
    EXPECT_FALSE(budget.tryClaim(UINT64_MAX));
}

} // namespace
} // namespace huecast
