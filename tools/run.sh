#!/usr/bin/env bash
# Builds the program and the teachers' tools (the preset "run", in build/run: app/matchtest,
# checker/matchtest-check, maker/matchtest-make) and starts the program on the shipped sample
# test, in the sample's folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/common.sh"
"$here/tools/deps.sh" "${RUN_PACKAGES[@]}"

cd "$here"
cmake --workflow --preset run

cd "$here/examples/sample"
exec "$here/build/run/app/matchtest"
