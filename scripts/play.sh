#!/usr/bin/env bash
# Installs what is missing, builds the game with its data and starts it.
# Arguments go to the game (for example -768 for 1024 x 768 art).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset default
cmake --build --preset default --target orvolite3 -j "$(nproc)"

exec build/default/game/orvolite3 "$@"
