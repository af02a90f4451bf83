#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: the unit tests under
# ThreadSanitizer, then unit and end-to-end tests on the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset tsan -DMANDEL_WERROR=ON >/dev/null
cmake --build --preset tsan --target mandel_tests
# One process for all unit tests: much quicker under the sanitizer than one per test.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/mandel_tests --gtest_brief=1
cmake --preset release -DMANDEL_WERROR=ON >/dev/null
cmake --build --preset release
ctest --preset release -j2 -LE e2e
# The end-to-end tests drive a real X server with real key events; a case that fails is
# run once more before it counts, so a stall of the machine does not fail the build.
ctest --preset release -L e2e --repeat until-pass:2
