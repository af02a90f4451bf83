/*
 * Checks that statement_hook, with a request set, clears hook_request and answers false, meaning
 * no retry.
 */
#include "runtime/core/error.h"
#include "runtime/core/hook.h"

#include <gtest/gtest.h>

TEST(statement_hook, clears_request_and_answers_no_retry) {
    hook_request.store(1);
    EXPECT_FALSE(statement_hook(5));
    EXPECT_EQ(hook_request.load(), 0);
}
