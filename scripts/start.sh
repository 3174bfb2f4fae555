#!/usr/bin/env bash
# Builds and starts the program. With a device path (scripts/start.sh /dev/ttyUSB0)
# that device is COM1; without one, the simulated device is started on a
# pseudo-terminal and serves as COM1.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh"

if [ $# -ge 1 ]; then
    export TEMVANE_COM1="$1"
else
    log="$(mktemp -t temvane-simdevice.XXXXXX)"
    "$top/build/src/testing/temvane-simdevice" >"$log" 2>"$log.err" &
    sim=$!
    trap 'kill "$sim" 2>/dev/null || true; rm -f "$log" "$log.err"' EXIT
    for _ in $(seq 100); do
        [ -s "$log" ] && break
        sleep 0.05
    done
    TEMVANE_COM1="$(head -n 1 "$log")"
    export TEMVANE_COM1
    echo "Simulated device on $TEMVANE_COM1 (COM1); its log: $log.err"
fi
"$top/build/src/app/temvane"
