#!/usr/bin/env bash
# Checks that the logic layer makes none of the user's words: no source
# under src/logic calls the global translation table t(). Logic hands kinds
# and data to the window and to vekcfg, which make the words; a function that
# is handed the texts (`const Translations& texts`) is fine.
#
#   check-logic-words.sh    lists the calls; exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."

# A call of t() itself: not transport(), front() or a member named t().
calls=$(grep -rnE '(^|[^A-Za-z0-9_.>:])t\(\)' src/logic --include='*.cpp' --include='*.h' |
  grep -Ev '^[^:]+:[0-9]+:[[:space:]]*//' || true)

if [ -n "$calls" ]; then
  echo "check-logic-words: src/logic calls t(); hand a kind to the front end, or take const Translations&:" >&2
  echo "$calls" >&2
  exit 1
fi
