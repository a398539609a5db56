#!/usr/bin/env bash
# Builds the program and starts it on the shipped sample test, in the sample's folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/packages.sh"
"$here/tools/deps.sh" "${RUN_PACKAGES[@]}"

cmake -S "$here" -B "$here/build/default" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMATCHTEST_BUILD_TESTS=OFF > /dev/null
cmake --build "$here/build/default" --target matchtest -j"$(nproc)"

cd "$here/examples/sample"
exec "$here/build/default/app/matchtest"
