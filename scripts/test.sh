#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: unit and end-to-end tests
# on the release build, then the unit tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -DMANDEL_WERROR=ON >/dev/null
cmake --build --preset release
ctest --preset release -j2
cmake --preset tsan -DMANDEL_WERROR=ON >/dev/null
cmake --build --preset tsan --target mandel_tests
ctest --preset tsan -LE e2e -j2
