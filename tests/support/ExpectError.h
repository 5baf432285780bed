// Asserts that a call throws huecast::Error with the given message, code and status, or the
// given entry of the failure table.
#pragma once

#include "core/Error.h"

#include <gtest/gtest.h>

namespace huecast::test {

template <class F> void expectError(F f, const char* message, const char* code, int status) {
    try {
        f();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), message);
        EXPECT_STREQ(e.code, code);
        EXPECT_EQ(e.status, status);
        return;
    }
    ADD_FAILURE() << "no Error thrown, expected: " << message;
}

template <class F> void expectError(F f, const Failure& failure) {
    expectError(f, failure.message, failure.code, failure.status);
}

} // namespace huecast::test
