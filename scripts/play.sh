#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset default
cmake --build --preset default -j "$(nproc)"

game=build/default/game/orvolite3
if [ -x "$game" ]; then
  exec "$game" "$@"
fi
echo "The framework libraries built, but the game program (orvolite3) does not exist yet: there is nothing to start."
