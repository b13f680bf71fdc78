#!/usr/bin/env bash
# Installs what is missing, builds the game with its data (not the tests) and
# starts it. Arguments go to the game (for example -768 for 1024 x 768 art).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset release
cmake --build --preset release -j "$(nproc)"

exec build/release/game/orvolite3 "$@"
