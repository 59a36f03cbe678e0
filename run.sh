#!/usr/bin/env bash
# Installs what is missing, builds and starts Quoralis.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" quoralis ievision
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
  echo "Quoralis is a desktop program and needs a display (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  exit 1
fi
exec "${QUORALIS_BUILD_DIR:-$top/build}/bin/quoralis"
