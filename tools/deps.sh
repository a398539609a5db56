#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet.
# Needs root (or sudo); runs `apt-get update` once, and only when something is missing.
# Recommended packages come too (the fonts Xvfb and Qt fall back on, among them). Waits for
# apt's locks while another apt or dpkg holds them.
set -euo pipefail

missing=()
declare -A seen=()
for package in "$@"; do
    [ -n "${seen[$package]:-}" ] && continue
    seen[$package]=1
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
        echo "deps.sh: missing Debian packages: ${missing[*]}; install them as root" >&2
        exit 1
    fi
    as_root=(sudo)
fi

# A desktop's automatic update holds apt's locks for minutes after boot: wait for them, up to
# MATCHTEST_APT_LOCK_TIMEOUT seconds (default 900), rather than fail. apt-get itself waits for
# dpkg's lock; `apt-get update` gives up at once on the package lists' lock, and is tried again.
timeout=${MATCHTEST_APT_LOCK_TIMEOUT:-900}
apt_get=("${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive
         apt-get -o DPkg::Lock::Timeout="$timeout")
update() {
    local deadline=$((SECONDS + timeout)) said
    until said=$("${apt_get[@]}" update -qq 2>&1); do
        if ! grep -q "Could not get lock" <<< "$said" || [ $SECONDS -ge $deadline ]; then
            printf '%s\n' "$said" >&2
            return 1
        fi
        echo "deps.sh: waiting for apt's lock: $(grep -m 1 -o 'held by .*' <<< "$said")" >&2
        sleep 2
    done
    [ -z "$said" ] || printf '%s\n' "$said"
}

echo "Installing: ${missing[*]}"
update
"${apt_get[@]}" install -y -qq --no-upgrade "${missing[@]}"
