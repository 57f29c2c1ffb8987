#!/usr/bin/env bash
# Installs the vekfactory component alone into a scratch prefix, checks that
# it holds the factory tool and nothing of the installers' package, and runs
# the installed program.
# usage: check-factory-component.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --component vekfactory --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/vekfactory" ] || { echo "vekfactory is not installed by its component" >&2; exit 1; }
for other in vekusb vekcfg; do
    [ ! -e "$prefix/bin/$other" ] || { echo "the factory component carries $other" >&2; exit 1; }
done
[ -e "$prefix/share/man/man1/vekfactory.1.gz" ] || { echo "the factory component lacks its manual page" >&2; exit 1; }
out=$("$prefix/bin/vekfactory" --version)
[ "$out" = "vekfactory $version" ] || { echo "unexpected version line: $out" >&2; exit 1; }
# The installers' package lists its components; the factory tool is not one.
if grep -q 'CPACK_COMPONENTS_ALL.*vekfactory' "$build/CPackConfig.cmake"; then
    echo "the installers' package carries the factory tool" >&2
    exit 1
fi
echo "vekfactory component: ok"
