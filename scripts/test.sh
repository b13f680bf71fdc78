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
# No line of the pages runs over 1,500 characters.
python3 scripts/check-doc-lines.py
cmake --build --preset ci -j "$(nproc)"

source scripts/test-env.sh
# The costliest picture checks look at one art height in this run.
export GLIV_CI_RUN=1
# The ci preset runs each test program through scripts/lsan-retry.sh, which
# runs it once more only when the leak checker's own tracer crashed at exit;
# any other failure counts at once.
"${GLIV_TEST_DISPLAY[@]}" \
  ctest --test-dir build/ci --output-on-failure -j "$(nproc)"
