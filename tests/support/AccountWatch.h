#pragma once
// The game's memory accounts over one test: none is given back more than it
// took (a count that went wrong somewhere), and, where the test owns all
// that it loads, each holds again what it held when the test began.
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/ResourceBudget.h"

namespace test_support {

class AccountWatch {
public:
    // Notes where the accounts stand.
    void Start()
    {
        for (int i = 0; i < kAccounts; ++i) {
            used_[i] = Account(i).Used();
            mismatches_[i] = Account(i).Mismatches();
        }
    }
    // A test that resets an account starts its count of mismatches afresh.
    void ExpectNoMismatch() const
    {
        for (int i = 0; i < kAccounts; ++i)
            EXPECT_LE(Account(i).Mismatches(), mismatches_[i]) << Account(i).What();
    }
    void ExpectBalanced() const
    {
        ExpectNoMismatch();
        for (int i = 0; i < kAccounts; ++i)
            EXPECT_EQ(Account(i).Used(), used_[i]) << Account(i).What();
    }

private:
    static constexpr int kAccounts = 3;
    static MemoryAccount& Account(int i)
    {
        MemoryAccount* accounts[kAccounts] = {&resourceBudget.pictures, &resourceBudget.samples,
                                              &resourceBudget.meshes};
        return *accounts[i];
    }

    uint64_t used_[kAccounts] = {};
    uint64_t mismatches_[kAccounts] = {};
};

}  // namespace test_support
