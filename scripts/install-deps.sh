#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run and test.
# Only packages that are missing are installed; running it again is cheap.
#
#   install-deps.sh               what build, run and the test suite need
#   install-deps.sh --sanitizers  also the compiler and runtimes of the
#                                 sanitizer and fuzz stages (scripts/run-sanitizers.sh)
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 qcoro-qt6-dev qt6-translations-l10n
  libusb-1.0-0-dev umockdev libumockdev-dev
  libpcsclite-dev pcscd vsmartcard-vpcd iproute2
  dtv-scan-tables dvb-tools libdvbv5-dev libudev-dev
  poppler-utils python3
  dpkg-dev file desktop-file-utils appstream lintian
  clang-format-14
)

# clang 14 ships libFuzzer with its sanitizer runtimes (libclang-rt-14-dev);
# llvm-14 brings llvm-symbolizer for readable sanitizer reports.
SANITIZER_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)

if [ "${1:-}" = "--sanitizers" ]; then
  PACKAGES+=("${SANITIZER_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
