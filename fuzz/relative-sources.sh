#!/usr/bin/env bash
# Compiler launcher of the fuzz build: the checkout's path in every argument
# becomes a path relative to the build folder (where ninja runs the
# compiler), so that no file name built into the targets (sanitizer source
# locations, module names) depends on where the checkout lies.
#   relative-sources.sh SOURCE_DIR RELATIVE COMMAND...
# A further launcher (ccache) may come first in COMMAND.
set -u
src=$1
rel=$2
shift 2
args=()
for a in "$@"; do
    args+=("${a//"$src/"/"$rel"}")
done
exec "${args[@]}"
