# shellcheck shell=bash
# A fresh, throw-away Wine environment of our own; sourced by the scripts that run the Windows
# build.

# start_wine: makes a new WINEPREFIX under $TMPDIR (absolute, owned by the caller) and exports
# it with a UTF-8 locale, without which Wine garbles Cyrillic file names: ru_RU.UTF-8 when it
# exists (Wine's ANSI code page is then 1251, as on a Russian Windows), else C.UTF-8;
# MATCHTEST_WINE_LOCALE overrides the choice. Windows are not managed by an X window manager
# (there is none under Xvfb), and the fonts of Debian's fonts-wine are copied into the prefix,
# so that "MS Sans Serif" exists. wineserver and Wine's helper processes are started once, so
# that each program run later does not wait for them. Start the X server first: Wine's desktop
# takes its screen's size.
start_wine() {
    if [ -n "${MATCHTEST_WINE_LOCALE:-}" ]; then
        LC_ALL=$MATCHTEST_WINE_LOCALE
    elif locale -a 2> /dev/null | grep -qix 'ru_RU\.utf-\?8'; then
        LC_ALL=ru_RU.UTF-8
    else
        LC_ALL=C.UTF-8
    fi
    export LC_ALL LANG=$LC_ALL
    unset LANGUAGE
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/matchtest-wine.XXXXXX")
    export WINEPREFIX WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko: the prefix is made without asking to install them.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

    echo "wine: WINEPREFIX=$WINEPREFIX LC_ALL=$LC_ALL" >&2
    # Builds the prefix; no display is needed for it.
    env -u DISPLAY wineboot --init > /dev/null 2>&1
    wineserver -w
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
    if [ -d /usr/share/wine/fonts ]; then
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    else
        echo "wine: /usr/share/wine/fonts is missing (package fonts-wine): no MS Sans Serif" >&2
    fi
    wineserver -w
    # The server and Wine's helpers keep running until stop_wine.
    wineserver -p
    wine cmd /c exit > /dev/null 2>&1 || true
}

# stop_wine: ends Wine's processes of the prefix start_wine made and removes the prefix, unless
# MATCHTEST_KEEP_WINEPREFIX=1.
stop_wine() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    wineserver -k 2> /dev/null || true
    wineserver -w 2> /dev/null || true
    if [ "${MATCHTEST_KEEP_WINEPREFIX:-0}" != 1 ]; then
        rm -rf "$WINEPREFIX"
    else
        echo "wine: kept WINEPREFIX=$WINEPREFIX" >&2
    fi
    WINEPREFIX=""
}
