#!/usr/bin/env bash
# Installs what is missing, builds the application (only what it needs, not
# the tests and benchmarks) and starts it. Arguments are passed to the
# application (for example --simulate).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh" --target vekusb vekcfg
if [ -x "$here/build/src/app/vekusb" ]; then
  exec "$here/build/src/app/vekusb" "$@"
fi
exec "$here/build/src/cli/vekcfg" models
