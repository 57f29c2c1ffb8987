#!/usr/bin/env bash
# Configures and builds the whole project into build/ (Ninja), optimised as
# it ships (Release, -O3; VEK_BUILD_TYPE=RelWithDebInfo for a build to debug).
# Every compiler warning is an error (the project builds with Debian 12's g++);
# VEK_WERROR=OFF lets a build with another compiler go on past its warnings.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE="${VEK_BUILD_TYPE:-Release}" "${launcher[@]}" \
  -DVEK_WARNINGS_AS_ERRORS="${VEK_WERROR:-ON}" >/dev/null
cmake --build "$here/build" "$@"
