#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test and the smoke play-throughs.
# scripts/ci-stages.sh measures what each stage of this costs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset ci -DGLIV_PLAY_SMOKE=ON
# The libraries must depend one way: a cycle between them fails here.
python3 scripts/check-deps.py build/ci
cmake --build --preset ci -j "$(nproc)"

source scripts/test-env.sh
# A test that fails is run once more before it counts as failed: the leak
# checker's own tracer can crash when some library thread ends while it stops
# the process at exit, which says nothing about the test.
"${GLIV_TEST_DISPLAY[@]}" \
  ctest --test-dir build/ci --output-on-failure --repeat until-pass:2 -j "$(nproc)"
