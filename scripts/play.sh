#!/usr/bin/env bash
# Plays the game from the release build: `make play ARGS="--scene Sandbox"`, `make play FRAMES=300`.
# ARGS go to the executable as they stand; FRAMES stops the game after that many frames. Without a
# display the game runs headless (FRAMES frames, 600 unless given), except for a screenshot, which
# renders offscreen anyway.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=build/release/app/tarnwick
frames=()
if [ -n "${FRAMES:-}" ]; then frames=(--frames "$FRAMES"); fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  case " $* " in
    *" --screenshot "* | *" --headless "*) ;;
    *)
      echo "No display found: running the game headless for ${FRAMES:-600} frames."
      exec "$exe" --headless --frames "${FRAMES:-600}" "$@"
      ;;
  esac
fi
exec "$exe" ${frames[@]+"${frames[@]}"} "$@"
