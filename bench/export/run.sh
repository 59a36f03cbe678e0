#!/usr/bin/env bash
# Builds and runs the inpatient PDF export benchmark against a private server started for it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/build.sh" bench_ipd_export >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/quoralis-benchexport.XXXXXX")
trap '"$top/scripts/testdb.sh" stop "$dir"; rm -rf "$dir"' EXIT
"$top/scripts/testdb.sh" start "$dir"
# shellcheck disable=SC1091
source "$dir/env"
"${QUORALIS_BUILD_DIR:-$top/build}/bin/bench_ipd_export" "$@"
