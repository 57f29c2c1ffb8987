#!/usr/bin/env bash
# Runs a validator on a packaging file; a missing validator fails the check
# with the package that brings it (scripts/install-deps.sh installs it).
# usage: check-tool.sh PROGRAM DEBIAN_PACKAGE ARGUMENTS...
set -u
program=$1
package=$2
shift 2
if ! command -v "$program" >/dev/null 2>&1; then
    echo "FAIL: $program is missing (Debian package $package; run scripts/install-deps.sh)" >&2
    exit 1
fi
exec "$program" "$@"
