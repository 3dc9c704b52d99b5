#!/usr/bin/env bash
# Installs what is missing, builds, and starts the host program over the local
# database data/shop.sqlite (created on first use).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

mkdir -p data
exec build/bin/pkhost --db "sqlite:$PWD/data/shop.sqlite" "$@"
