#!/usr/bin/env bash
# Times a clean build of the current commit in a fresh clone with an empty ccache, then a clean
# build of a second fresh clone at another path with that cache warm. Target: warm <= 30 % of cold.
#   bench/build_cache.sh [jobs [target...]]   jobs defaults to the number of processors, targets
#                                             to everything
# The cache is a temporary one; the user's own cache is not touched.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${1:-$(nproc)}
targets=("${@:2}")
commit=$(git -C "$top" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/quoralis-build-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR=$work/cache
unset QUORALIS_BUILD_DIR

# Clones the commit to the folder, builds it and prints the milliseconds the build took.
timed_build() {
  git clone -q "$top" "$1"
  git -C "$1" checkout -q --detach "$commit"
  local start end
  start=$(date +%s%N)
  if ! QUORALIS_BUILD_JOBS=$jobs "$1/scripts/build.sh" "${targets[@]}" >"$1.log" 2>&1; then
    tail -n 30 "$1.log" >&2
    return 1
  fi
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "commit $commit, -j$jobs, targets: ${targets[*]:-all}; $(nproc) processors, load at start $(load)"
cold=$(timed_build "$work/first/quoralis")
ccache -z >/dev/null
warm=$(timed_build "$work/second/other/place/quoralis")
hits=$(ccache -s | sed -n 's/^ *Hits: *\([0-9]* \/ *[0-9]*\).*/\1/p' | head -n 1)
awk -v cold="$cold" -v warm="$warm" -v hits="$hits" 'BEGIN {
  printf "cold clean build, empty cache:      %7.1f s\n", cold / 1000
  printf "warm clean build, clone elsewhere:  %7.1f s  (%.0f %% of cold, target <= 30 %%; cache hits %s)\n",
    warm / 1000, 100 * warm / cold, hits
}'
echo "load at end $(load)"
