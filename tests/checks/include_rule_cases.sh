#!/usr/bin/env bash
# Cases of the include check (scripts/check-includes): each case writes one file into a small
# tree of headers and expects the check to pass or fail on it.
# Usage: include_rule_cases.sh CHECK_INCLUDES
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

headers=(platform/Registry.h platform/window/CWnd.h platform/eventlog/EventSyslog.h
         platform/registry/KeyPath.h devices/sim/Board.h settings/CQV_Registry.h monitor/CMonitorDlg.h
         core/CQV_Beep.h config/CPropSheet.h tools/qvreg/RegText.h tests/support/TempStateDir.h
         monitor/remote/CEcomLink.h monitor/remote/wire/Datagram.h monitor/remote/service/EcomHandler.h)
for h in "${headers[@]}"; do
    mkdir -p "$tree/$(dirname "$h")"
    printf '#pragma once\n// A header.\n' >"$tree/$h"
done
for h in platform/window/IconTable.h platform/window/WindowTable.h; do
    printf '#pragma once\n// Internal: a header of the window layer only.\n' >"$tree/$h"
done

# expected  file                          included
cases=(
    "pass core/CQV_Event.cpp              \"platform/Registry.h\""
    "pass core/CQV_Event.cpp              \"devices/sim/Board.h\""
    "pass monitor/CMonitorDlg.cpp         \"settings/CQV_Registry.h\""
    "pass tools/qvshot/Scenes.cpp         \"monitor/CMonitorDlg.h\""
    "pass devices/sim/Board.cpp           \"Board.h\""
    "pass platform/eventlog/EventLog.cpp  \"platform/registry/KeyPath.h\""
    "pass platform/window/Gdi.cpp         \"platform/window/IconTable.h\""
    "pass tests/platform/KeyPathTest.cpp  \"platform/registry/KeyPath.h\""
    "pass tests/core/PopupTest.cpp        \"tests/support/TempStateDir.h\""
    "pass core/IconResources.cpp          <QPainter>"
    "pass tools/qvremote/main.cpp         \"monitor/remote/wire/Datagram.h\""
    "pass monitor/remote/CEcom.cpp        \"monitor/remote/service/EcomHandler.h\""
    "pass tests/fuzz/EcomFuzz.cpp         \"monitor/remote/service/EcomHandler.h\""
    "fail platform/Registry.cpp           \"settings/CQV_Registry.h\""
    "fail platform/Shell.cpp              \"platform/window/CWnd.h\""
    "fail devices/qvdrvio/CQV_Ioctl.cpp   \"platform/window/CWnd.h\""
    "fail devices/linux/LinuxBoard.cpp    \"devices/sim/Board.h\""
    "pass devices/choice/BackendChoice.cpp \"devices/sim/Board.h\""
    "fail settings/CQV_Registry.cpp       \"monitor/CMonitorDlg.h\""
    "fail settings/CQV_Registry.cpp       \"core/CQV_Beep.h\""
    "fail settings/CQV_Registry.cpp       \"platform/window/CWnd.h\""
    "fail settings/StoreHealth.cpp        <QString>"
    "fail tools/qvreg/Defaults.cpp        \"core/CQV_Beep.h\""
    "pass tools/qvreg/Defaults.cpp        \"settings/CQV_Registry.h\""
    "pass core/CQV_Event.cpp              \"settings/CQV_Registry.h\""
    "fail monitor/CMonitorDlg.cpp         \"config/CPropSheet.h\""
    "fail tools/qvreg/main.cpp            \"monitor/CMonitorDlg.h\""
    "fail tools/qvsim/main.cpp            \"tools/qvreg/RegText.h\""
    "fail core/IconResources.cpp          \"platform/window/IconTable.h\""
    "fail tests/monitor/WindowTest.cpp    \"platform/window/WindowTable.h\""
    "fail tools/qvevents/EventFormat.cpp  \"platform/eventlog/EventSyslog.h\""
    "fail core/CQV_Event.cpp              \"platform/Nowhere.h\""
    "fail core/CQV_Beep.h                 <QWidget>"
    "fail platform/Beep.cpp               <QObject>"
    "fail devices/sim/Board.cpp           <QString>"
    "fail monitor/remote/wire/Datagram.cpp \"platform/Registry.h\""
    "fail monitor/remote/service/EcomHandler.cpp \"monitor/remote/CEcomLink.h\""
    "fail tools/qvremote/main.cpp         \"monitor/remote/CEcomLink.h\""
)

failures=0
for c in "${cases[@]}"; do
    read -r expected file included <<<"$c"
    mkdir -p "$tree/$(dirname "$file")"
    printf '// A source.\n#include %s\n' "$included" >"$tree/$file"
    if bash "$check" "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
    rm "$tree/$file"
    if [ "$got" != "$expected" ]; then
        echo "FAILED: $file including $included should $expected the check, but did $got" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] && echo "${#cases[@]} cases as expected"
exit $((failures > 0))
