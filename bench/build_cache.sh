#!/usr/bin/env bash
# Builds two commits side by side, each in a fresh clone with an empty ccache of its own and the same
# number of jobs: first the program and its plug-in (./run.sh's build), then everything else
# (./test.sh's build is both). It prints the processor time (user + sys of every process of the build)
# of each and the ratio of the current commit to the reference; the targets are at most 0.5. Then a
# second fresh clone of the current commit at another path is built with its cache warm, which must be
# served whole from the cache (target: every compile a hit, its processor time at most 30 % of the cold build's).
#   bench/build_cache.sh [jobs [reference [target...]]]
#     jobs       per build, the number of processors when not given; both builds run at once
#     reference  the commit compared with, de75859 (the last one with the umbrella precompiled headers)
#     target...  builds only these targets (one step) in place of the two builds above
# Processor time rather than wall time, so that other work on the machine weighs little.
# The caches are temporary ones; the user's own cache is not touched.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${1:-$(nproc)}
reference=$(git -C "$top" rev-parse "${2:-de75859}")
targets=("${@:3}")
commit=$(git -C "$top" rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/quoralis-build-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset QUORALIS_BUILD_DIR QUORALIS_WERROR

# Clones the commit ($2) to the folder ($1).
clone() {
  git clone -q "$top" "$1"
  git -C "$1" checkout -q --detach "$2"
}

# Builds the targets (none: everything) in the clone ($1) with the cache ($2) and appends a line
# "user sys wall" in seconds to $1.times; the build's output goes to $1.log.
measured_build() {
  local clone=$1 cache=$2 start end
  shift 2
  start=$(date +%s%N)
  if ! (CCACHE_DIR=$cache QUORALIS_BUILD_JOBS=$jobs "$clone/scripts/build.sh" "$@" >>"$clone.log" 2>&1 &&
    times >"$clone.children"); then
    echo "build of $clone failed:" >&2
    tail -n 30 "$clone.log" >&2
    return 1
  fi
  end=$(date +%s%N)
  # "times" prints the shell's own times, then the children's, e.g. "1m2.500s 0m10.250s".
  awk -v wall=$(((end - start) / 1000000)) 'NR == 2 {
    for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); t[i] = p[1] * 60 + p[2] }
    printf "%.1f %.1f %.1f\n", t[1], t[2], wall / 1000
  }' "$clone.children" >>"$clone.times"
}

# The builds of one commit ($2) in a fresh clone ($1) with its own empty cache ($1.cache).
cold_builds() {
  clone "$1" "$2"
  if ((${#targets[@]})); then
    measured_build "$1" "$1.cache" "${targets[@]}"
  else
    measured_build "$1" "$1.cache" quoralis ievision
    measured_build "$1" "$1.cache"
  fi
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "reference $reference, current $commit; -j$jobs each, targets: ${targets[*]:-program, then all}"
echo "$(nproc) processors, load at start $(load)"
cold_builds "$work/reference/quoralis" "$reference" &
ref_build=$!
cold_builds "$work/current/quoralis" "$commit" &
cur_build=$!
wait "$ref_build"
wait "$cur_build"
echo "load after the cold builds $(load)"

warm=$work/second/other/place/quoralis
clone "$warm" "$commit"
CCACHE_DIR=$work/current/quoralis.cache ccache -z >/dev/null
if ((${#targets[@]})); then
  measured_build "$warm" "$work/current/quoralis.cache" "${targets[@]}"
else
  measured_build "$warm" "$work/current/quoralis.cache" quoralis ievision
  measured_build "$warm" "$work/current/quoralis.cache"
fi
stats=$(CCACHE_DIR=$work/current/quoralis.cache ccache --print-stats)
hits=$(awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ { n += $2 } END { print n + 0 }' <<<"$stats")
misses=$(awk '$1 == "cache_miss" { print $2 }' <<<"$stats")

# Sums the lines of a times file: the first line alone (program) or all of them (everything).
sum_times() { awk -v lines="$2" 'NR <= lines { u += $1; s += $2; w += $3 } END { print u, s, w }' "$1"; }
report() {
  local label=$1 lines=$2
  awk -v label="$label" -v ref="$(sum_times "$work/reference/quoralis.times" "$lines")" \
    -v cur="$(sum_times "$work/current/quoralis.times" "$lines")" \
    -v warm="$(sum_times "$warm.times" "$lines")" 'BEGIN {
    split(ref, r, " "); split(cur, c, " "); split(warm, w, " ")
    printf "%s\n", label
    printf "  reference, empty cache: %8.1f s processor (user %.1f + sys %.1f), wall %.1f s\n", r[1] + r[2], r[1], r[2], r[3]
    printf "  current,   empty cache: %8.1f s processor (user %.1f + sys %.1f), wall %.1f s\n", c[1] + c[2], c[1], c[2], c[3]
    printf "  ratio current / reference: %.2f (target <= 0.5)\n", (c[1] + c[2]) / (r[1] + r[2])
    printf "  current, second clone, warm cache: %.1f s processor (%.0f %% of its cold build, target <= 30 %%), wall %.1f s\n",
      w[1] + w[2], 100 * (w[1] + w[2]) / (c[1] + c[2]), w[3]
  }'
}
if ((${#targets[@]})); then
  report "targets ${targets[*]}" 1
else
  report "the program and its plug-in (./run.sh's build)" 1
  report "everything (./test.sh's build)" 2
fi
echo "warm cache: $hits hits, $misses misses (target: no miss)"
echo "load at end $(load)"
