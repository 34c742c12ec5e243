#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need. Idempotent: packages that are
# already installed are left alone, and nothing is done when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake make pkg-config ccache git
  libsdl2-dev libepoxy-dev libsdl2-mixer-dev
  libfreetype-dev fonts-dejavu-core libstb-dev libimgui-dev
  libbullet-dev librecast-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2 mesa-utils-bin
  clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "error: packages are missing (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
