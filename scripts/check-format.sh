#!/usr/bin/env bash
# Checks that every C++ source under src/, tests/, bench/ and fuzz/ is laid
# out as .clang-format says, with the clang-format of Debian 12 (version 14:
# another version lays some lines out differently).
#
#   check-format.sh         lists the files that differ; exit 1 if any
#   check-format.sh --fix   formats them in place
set -euo pipefail
cd "$(dirname "$0")/.."

FORMAT=clang-format-14
if ! command -v "$FORMAT" >/dev/null; then
  echo "check-format: $FORMAT is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 1
fi

mapfile -t files < <(git ls-files -- src tests bench fuzz | grep -E '\.(cpp|h)$')

if [ "${1:-}" = "--fix" ]; then
  "$FORMAT" -i "${files[@]}"
  exit 0
fi

bad=()
for f in "${files[@]}"; do
  if ! "$FORMAT" --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done

if [ ${#bad[@]} -ne 0 ]; then
  echo "check-format: ${#bad[@]} file(s) not formatted (fix with: bash scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
