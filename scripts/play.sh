#!/usr/bin/env bash
# Plays the game from the release build. Without a display it says so and plays headless.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=build/release/app/tarnwick
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the game headless for ${FRAMES:-600} frames."
  exec "$exe" --headless --frames "${FRAMES:-600}" "$@"
fi
exec "$exe" "$@"
