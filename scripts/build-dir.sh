#!/usr/bin/env bash
# Prints the build folder: $QUORALIS_BUILD_DIR when set, else build/, or build-sanitize/ for a
# sanitizer build (QUORALIS_SANITIZE=ON).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ -n ${QUORALIS_BUILD_DIR:-} ]]; then
  echo "$QUORALIS_BUILD_DIR"
elif [[ ${QUORALIS_SANITIZE:-OFF} == ON ]]; then
  echo "$top/build-sanitize"
else
  echo "$top/build"
fi
