#!/usr/bin/env bash
# Builds and runs a database benchmark against a private server started for it.
#   run.sh [bench_db | bench_trace_apply] [arguments...]   (bench_db when no program is named)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=bench_db
if [[ ${1:-} == bench_* ]]; then
  program=$1
  shift
fi
"$top/scripts/build.sh" "$program" >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/quoralis-benchdb.XXXXXX")
trap '"$top/scripts/testdb.sh" stop "$dir"; rm -rf "$dir"' EXIT
"$top/scripts/testdb.sh" start "$dir"
# shellcheck disable=SC1091
source "$dir/env"
"${QUORALIS_BUILD_DIR:-$top/build}/bin/$program" "$@"
