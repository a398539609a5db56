#!/usr/bin/env bash
# Runs a command (usually ctest) in a fresh, throw-away Wine environment:
#   tools/wine-env.sh ctest --preset windows
#
# - a new WINEPREFIX under $TMPDIR (absolute, owned by the caller), removed afterwards
#   unless MATCHTEST_KEEP_WINEPREFIX=1;
# - a UTF-8 Linux locale, without which Wine garbles Cyrillic file names: ru_RU.UTF-8 when
#   it exists (Wine's ANSI code page is then 1251, as on a Russian Windows), else C.UTF-8;
#   MATCHTEST_WINE_LOCALE overrides the choice;
# - windows not managed by an X window manager (there is none under Xvfb), and the fonts of
#   Debian's fonts-wine copied into the prefix, so "MS Sans Serif" exists;
# - wineserver and Wine's helper processes started once before the command, so each test
#   does not wait for them, and stopped after it.
# The command's exit code is returned.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi

pick_locale() {
    if [ -n "${MATCHTEST_WINE_LOCALE:-}" ]; then
        echo "$MATCHTEST_WINE_LOCALE"
    elif locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
        echo ru_RU.UTF-8
    else
        echo C.UTF-8
    fi
}

export LC_ALL
LC_ALL=$(pick_locale)
unset LANGUAGE
export LANG=$LC_ALL

prefix=$(mktemp -d "${TMPDIR:-/tmp}/matchtest-wine.XXXXXX")
export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: the prefix is made without asking to install them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

cleanup() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ "${MATCHTEST_KEEP_WINEPREFIX:-0}" != 1 ]; then
        rm -rf "$prefix"
    else
        echo "wine-env: kept WINEPREFIX=$prefix" >&2
    fi
}
trap cleanup EXIT

echo "wine-env: WINEPREFIX=$prefix LC_ALL=$LC_ALL" >&2
# Builds the prefix; no display is needed for it.
env -u DISPLAY wineboot --init >/dev/null 2>&1
wineserver -w
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
if [ -d /usr/share/wine/fonts ]; then
    cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
else
    echo "wine-env: /usr/share/wine/fonts is missing (package fonts-wine): no MS Sans Serif" >&2
fi
wineserver -w

# Keep the server and Wine's helpers running for the command's whole life.
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true

set +e
"$@"
status=$?
set -e
exit $status
