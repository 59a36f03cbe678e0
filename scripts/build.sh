#!/usr/bin/env bash
# Configures and builds into build/ with Ninja; ccache keeps its cache outside the clone.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUORALIS_BUILD_DIR:-$top/build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quoralis-ccache}
type=${QUORALIS_BUILD_TYPE:-RelWithDebInfo}
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
cmake --build "$build" -j "$(nproc)"
