#!/usr/bin/env bash
# Configures and builds into build/ (see build-dir.sh) with Ninja; ccache keeps its cache outside the clone.
#   build.sh [target...]   builds the named targets, else everything
# QUORALIS_WERROR=ON makes every warning in our own sources an error (CI builds so).
# ccache is set up so that a clean build of another clone of the same sources, at any path, is
# served from the cache: paths relative to the clone, the precompiled headers accepted, and the
# build folder left out of the key (the debug information then names the folder of the first build).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$("$top/scripts/build-dir.sh")
type=${QUORALIS_BUILD_TYPE:-RelWithDebInfo}
cache=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quoralis-ccache}
launcher=(
  env "CCACHE_DIR=$cache" "CCACHE_BASEDIR=$top" CCACHE_NOHASHDIR=true CCACHE_INODECACHE=true
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ccache
)
# Qt's resource compiler stamps each file with its modification time, which a clone sets at checkout;
# the commit's time makes the generated sources of every clone of it alike.
if stamp=$(git -C "$top" log -1 --format=%ct 2>/dev/null); then
  export QT_RCC_SOURCE_DATE_OVERRIDE=$stamp
fi
werror=${QUORALIS_WERROR:-OFF}
if [[ ! -f $build/build.ninja ]]; then
  options=(-DCMAKE_BUILD_TYPE="$type" -DQUORALIS_SANITIZE="${QUORALIS_SANITIZE:-OFF}")
  options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL="$werror")
  if command -v ccache >/dev/null; then
    list=$(IFS=';'; echo "${launcher[*]}")
    options+=(-DCMAKE_C_COMPILER_LAUNCHER="$list" -DCMAKE_CXX_COMPILER_LAUNCHER="$list")
  fi
  cmake -S "$top" -B "$build" -G Ninja "${options[@]}" >/dev/null
elif ! grep -qx "CMAKE_COMPILE_WARNING_AS_ERROR:BOOL=$werror" "$build/CMakeCache.txt"; then
  cmake "$build" -DCMAKE_COMPILE_WARNING_AS_ERROR:BOOL="$werror" >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "${QUORALIS_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
