#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program on a local
# data directory (data-local/ in the checkout, created when missing). When
# that directory has no database yet, a small synthetic office is made in it
# first. Arguments go to the program ("SHARE=/other/data/", "USER=id");
# --set-password sets the maintenance password of dravel instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINTU_TESTS=OFF -DZINTU_BENCH=OFF
for argument in "$@"; do
  if [ "$argument" = "--set-password" ]; then
    exec build/release/bin/dravel --set-password
  fi
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display is available: start zintu from a graphical desktop session (DISPLAY or WAYLAND_DISPLAY unset)." >&2
  exit 1
fi
mkdir -p data-local
if [ ! -f data-local/zintu.db ]; then
  echo "Making a small synthetic office in data-local/ ..."
  build/release/bin/generate_office data-local/ --seed=1 --persons=8 --years=1 \
    --last-year="$(date +%Y)" --last-date="$(date +%Y%m%d)"
fi
exec build/release/bin/zintu "SHARE=$PWD/data-local/" "$@"
