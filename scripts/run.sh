#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on a local data
# directory (data-local/ in the checkout, created when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINTU_TESTS=OFF -DZINTU_BENCH=OFF
mkdir -p data-local
exec build/release/bin/dravel "SHARE=$PWD/data-local/" "$@"
