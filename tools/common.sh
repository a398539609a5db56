# shellcheck shell=bash
# Sourced by the scripts in tools/ and bench/: the Debian packages each one needs
# (packages.sh), and builds and ctest runs on all the machine's cores, unless
# CMAKE_BUILD_PARALLEL_LEVEL or CTEST_PARALLEL_LEVEL already say how many jobs. The scripts
# build through the presets' workflows (`cmake --workflow --preset NAME`), which take their
# job counts from these two.
# shellcheck source=tools/packages.sh
source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
# Started with an empty environment (env -i), bash searches a PATH of its own but exports none,
# and cmake, which finds its own modules through PATH, stops ("Could not find CMAKE_ROOT").
export PATH
