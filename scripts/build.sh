#!/usr/bin/env bash
# Configures and builds into build/ (see build-dir.sh) with Ninja; ccache keeps its cache outside the clone.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$top/scripts/build-dir.sh")
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quoralis-ccache}
type=${QUORALIS_BUILD_TYPE:-RelWithDebInfo}
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DQUORALIS_SANITIZE="${QUORALIS_SANITIZE:-OFF}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)"
