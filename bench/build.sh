# Sourced by the benchmark scripts. `bench_build TARGET...` installs the benchmarks' Debian
# packages and builds TARGETs in the preset "bench" (build/bench, Release), quietly.
bench_build() {
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    source "$root/tools/packages.sh"
    "$root/tools/deps.sh" "${BENCH_PACKAGES[@]}"
    (cd "$root" && cmake --preset bench > /dev/null &&
        cmake --build --preset bench -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
            --target "$@" > /dev/null)
}
