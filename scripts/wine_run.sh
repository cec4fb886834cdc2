#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine, as CTest and the tests' child processes
# need it: the prefix of the Windows libraries' folder, no Wine chatter, and the Qt settings of the
# environment passed on (Wine drops variables whose names begin with QT_, but hands on WINEQT_...
# as QT_...). Qt's offscreen platform on Windows finds fonts only through QT_QPA_FONTDIR.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${TALLOWMERE_WIN64_DEPS:-/opt/tallowmere-win64}/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-'Z:\usr\share\fonts\truetype\dejavu'}
export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1}
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)
exec wine "$@"
