#!/usr/bin/env bash
# Builds and runs the general-document save benchmark against a private server started for it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
"$top/scripts/build.sh" bench_other_save >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/quoralis-benchother.XXXXXX")
trap '"$top/scripts/testdb.sh" stop "$dir"; rm -rf "$dir"' EXIT
"$top/scripts/testdb.sh" start "$dir"
# shellcheck disable=SC1091
source "$dir/env"
QT_QPA_PLATFORM=offscreen "${QUORALIS_BUILD_DIR:-$top/build}/bin/bench_other_save" "$@"
