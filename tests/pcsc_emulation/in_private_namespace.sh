#!/usr/bin/env bash
# Runs a test program of the PC/SC emulation in a private network and mount
# namespace: the virtual reader driver's ports exist on that namespace's
# loopback only, and /run is a private tmpfs, so the test's pcscd keeps its
# socket and pid file to itself and the machine's own pcscd (if one runs) is
# neither seen nor stopped. The program is the first process of a private
# process namespace too: whatever it started ends with it, even when it crashes.
#
# usage: in_private_namespace.sh PROGRAM [ARGS...]
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  # The program itself fails every test with the reason.
  exec "$@"
fi
exec unshare --net --mount --pid --fork --mount-proc --kill-child -- bash -c '
  set -euo pipefail
  ip link set lo up
  mount --make-rprivate /
  mount -t tmpfs -o mode=0755 vek-pcsc-run /run
  mkdir -p /run/pcscd
  export VEK_PCSC_PRIVATE_NAMESPACE=1
  exec "$@"' in_private_namespace "$@"
