#!/usr/bin/env bash
# Runs the README's two commands on a fresh minimal Debian of each release named (default: the
# releases the project is tested on, bookworm and trixie), as a new user of the project would:
#
#   bash tools/test-releases.sh [RELEASE...]
#
# For each release: a chroot made anew by `debootstrap --variant=minbase` in
# build/releases/RELEASE, from the Debian mirror this machine's own apt sources name; a clone of
# this repository's HEAD in it (what is not committed is not tested); then, as root and with an
# empty environment, `bash tools/run.sh` (on an X server of this machine: it passes when the
# program's window shows, which is then closed), `bash tools/test.sh` (it passes when every
# stage passes, none skipped), and last the package as the README installs it: `cmake
# --workflow --preset package`, `apt-get install` of the .deb, and its checker run on the
# installed sample. Logs in build/releases/RELEASE-{run,test,package}.log; a table at the end.
# Needs root, about 10 GB and half an hour a release.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/common.sh"
source "$here/tools/xvfb.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "test-releases.sh: needs root (debootstrap, chroot, mounts)" >&2
    exit 1
fi
"$here/tools/deps.sh" "${RELEASES_PACKAGES[@]}" || exit 1
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bookworm trixie)

# The mirror: the first Debian archive (not its security archive) that apt here reads.
mirror="$(apt-get indextargets --format '$(ORIGIN)|$(LABEL)|$(REPO_URI)' 'Created-By: Packages' |
    awk -F'|' '$1 == "Debian" && $2 == "Debian" { print $3; exit }')"
if [ -z "$mirror" ]; then
    echo "test-releases.sh: no Debian archive in this machine's apt sources" >&2
    exit 1
fi
echo "mirror: $mirror"
commit="$(git -C "$here" rev-parse --short HEAD)"
echo "testing commit $commit$(git -C "$here" diff --quiet HEAD || echo ' (changes not committed are left out)')"

out="$here/build/releases"
mkdir -p "$out"
mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}"
    done
    mounted=()
}
on_exit() {
    [ -z "${root:-}" ] || end_chroot_processes "$root"
    unmount_all
    stop_xvfb
}
trap on_exit EXIT
trap 'exit 130' INT TERM

mount_in() {  # mount_in TARGET MOUNT-ARGUMENTS...
    mount "${@:2}" "$1" && mounted+=("$1")
}

# in_chroot ROOT COMMAND: runs COMMAND with bash in the clone, as root, with nothing in its
# environment.
in_chroot() {
    chroot "$1" /usr/bin/env -i /bin/bash -c "cd /root/matchtest && $2"
}

# end_chroot_processes ROOT: ends what still runs inside ROOT (a D-Bus daemon or a wineserver
# that a test left), so that its mounts can go.
end_chroot_processes() {
    local process pids=()
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/root" 2> /dev/null)" = "$1" ] && pids+=("${process#/proc/}")
    done
    [ ${#pids[@]} -eq 0 ] && return 0
    echo "ending what still runs in $1: ${pids[*]}"
    kill "${pids[@]}" 2> /dev/null
    sleep 2
    kill -9 "${pids[@]}" 2> /dev/null
    return 0
}

# run_program ROOT LOG: tools/run.sh, with the program's window on an X server of this
# machine's: passes when a window shows while the program runs, and ends the program then.
# Each step execs the next (chroot, env, bash, run.sh, which ends in the program), in a session
# of its own, so that the whole of it ends with its process group.
run_program() {
    local root="$1" log="$2"
    start_xvfb "${log%.log}-xvfb.log" -screen 0 1280x1024x24 -nolisten tcp || return 1
    setsid chroot "$root" /usr/bin/env -i "DISPLAY=$DISPLAY" /bin/bash -c \
        'cd /root/matchtest && exec bash tools/run.sh' > "$log" 2>&1 &
    local program=$! shown=1 _
    for _ in $(seq 1800); do  # the build comes first: up to half an hour
        if xdotool search --onlyvisible --name . > /dev/null 2>&1; then
            shown=0
            break
        fi
        kill -0 "$program" 2> /dev/null || break
        sleep 1
    done
    if [ "$shown" -eq 0 ]; then
        sleep 2  # the window at work a moment
        kill -0 "$program" 2> /dev/null || shown=1
        echo "test-releases.sh: a window showed:" \
            "$(xdotool search --onlyvisible --name . getwindowname %@ 2>&1 | paste -sd,)" >> "$log"
    fi
    [ "$shown" -eq 0 ] || echo "test-releases.sh: no window showed, or the program ended" >> "$log"
    kill -- "-$program" 2> /dev/null
    wait "$program" 2> /dev/null
    stop_xvfb
    return "$shown"
}

# install_package ROOT LOG: the README's package, built and installed, and a program of it run.
install_package() {
    # The commands as typed at a shell, which has PATH exported (bash -c from env -i has not).
    in_chroot "$1" 'set -e
        export PATH
        cmake --workflow --preset package
        deb=$(ls build/package/matchtest_*_amd64.deb)
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$deb"
        dpkg -s matchtest | grep -x "Status: install ok installed"
        matchtest-check --version
        cd /usr/share/matchtest/examples/sample && matchtest-check .' > "$2" 2>&1
}

declare -A verdict=()
for release in "${releases[@]}"; do
    echo
    echo "======== $release"
    root="$out/$release"
    # A run that was killed may have left its mounts (this machine's /tmp among them).
    if grep -q " $root/" /proc/mounts; then
        verdict[$release]="FAILED: still mounted from an earlier run: $(grep -o " $root/[^ ]*" /proc/mounts | paste -sd,)"
        continue
    fi
    rm -rf --one-file-system "$root"
    if ! debootstrap --variant=minbase "$release" "$root" "$mirror" > "$out/$release-debootstrap.log" 2>&1; then
        verdict[$release]="debootstrap: FAILED ($out/$release-debootstrap.log)"
        continue
    fi
    # What a system has running: its /proc, /sys, devices, shared memory and a /tmp.
    mount_in "$root/proc" -t proc proc
    mount_in "$root/sys" -t sysfs sysfs
    mount_in "$root/dev" --bind /dev
    mount_in "$root/dev/pts" --bind /dev/pts
    mount_in "$root/dev/shm" -t tmpfs tmpfs
    # This machine's /tmp, so that X servers inside and out see each other's displays.
    mount_in "$root/tmp" --bind /tmp
    git clone --quiet "$here" "$root/root/matchtest"
    result=()
    if run_program "$root" "$out/$release-run.log"; then result+=("run: passed"); else result+=("run: FAILED"); fi
    in_chroot "$root" "bash tools/test.sh" > "$out/$release-test.log" 2>&1
    status=$?
    stages="$(grep '^stages:' "$out/$release-test.log" | tail -n 1)"
    if [ "$status" -eq 0 ] && [[ "$stages" == *" 0 skipped, 0 failed" ]]; then
        result+=("test: passed (${stages#stages: })")
    else
        result+=("test: FAILED (${stages:-status $status})")
    fi
    if install_package "$root" "$out/$release-package.log"; then result+=("package: passed"); else result+=("package: FAILED"); fi
    end_chroot_processes "$root"
    unmount_all
    verdict[$release]="$(IFS=';'; echo "${result[*]}" | sed 's/;/, /g')"
    echo "$release: ${verdict[$release]}"
done

echo
echo "======== releases (commit $commit; logs in $out)"
failed=0
for release in "${releases[@]}"; do
    echo "$release: ${verdict[$release]}"
    [[ "${verdict[$release]}" == *FAILED* ]] && failed=1
done
exit "$failed"
