#!/usr/bin/env bash
# Installs what is missing, builds, starts the private test database servers, runs every test
# and stops the servers again. The exit status is the tests'.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/install-deps.sh" || exit 1
"$top/scripts/build.sh" || exit 1
build=$("$top/scripts/build-dir.sh")
dbdir=$(mktemp -d "${TMPDIR:-/tmp}/quoralis-testdb.XXXXXX")
stop_servers() { "$top/scripts/testdb.sh" stop "$dbdir"; rm -rf "$dbdir"; }
trap stop_servers EXIT
trap 'exit 130' INT TERM
"$top/scripts/testdb.sh" start "$dbdir" || exit 1
# shellcheck disable=SC1091
source "$dbdir/env"
cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@"
