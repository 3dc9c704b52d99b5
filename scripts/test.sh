#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite and on a throwaway
# PostgreSQL server that this script starts and stops. If that server cannot start,
# the run fails: no engine is ever skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
scripts/build.sh

pgdir=$(mktemp -d /tmp/pk-pg.XXXXXX)
trap 'scripts/pg-cluster.sh stop "$pgdir"' EXIT
port=$((54000 + RANDOM % 1000))
PK_TEST_PG_URL=$(scripts/pg-cluster.sh start "$pgdir" "$port")
export PK_TEST_PG_URL
export QT_QPA_PLATFORM=offscreen

ctest --test-dir build --output-on-failure -j2 "$@"
