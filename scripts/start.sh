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
    # The simulated device starts at the rate the program has stored, as a real
    # device keeps the rate it was last set to.
    rates=(1200 2400 4800 9600 19200 38400 57600 115200)
    btl="$(find "${TEMVANE_HOME:-$top/build/src/app}" -maxdepth 2 -ipath '*/savefiles/btl.txt' 2>/dev/null | head -n 1)"
    index="$( [ -n "$btl" ] && head -c 3 "$btl" | tr -dc '0-9' || true)"
    rate=9600
    if [ -n "$index" ] && [ "$index" -le 7 ]; then rate="${rates[$index]}"; fi
    # Its log (every request and reply) stays after the program ends, for reading.
    out="$(mktemp -t temvane-simdevice-path.XXXXXX)"
    log="$(mktemp -t temvane-simdevice-log.XXXXXX)"
    "$top/build/src/testing/temvane-simdevice" --rate "$rate" >"$out" 2>"$log" &
    sim=$!
    trap 'kill "$sim" 2>/dev/null || true; rm -f "$out"' EXIT
    for _ in $(seq 100); do
        [ -s "$out" ] && break
        sleep 0.05
    done
    TEMVANE_COM1="$(head -n 1 "$out")"
    export TEMVANE_COM1
    echo "Simulated device on $TEMVANE_COM1 (COM1); its log: $log (kept)"
fi
"$top/build/src/app/temvane"
