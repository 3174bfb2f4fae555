#!/usr/bin/env bash
# The simulated device's command line: --help and --version answer on stdout (exit 0),
# the version as NAME VERSION; a rate the program cannot set and an unknown option are
# refused in one line on stderr with exit code 2, before any pseudo-terminal is made.
#
#   simdevice_cli_test.sh PATH NAME
# NAME is the simulated device's program name, as the top CMakeLists.txt sets it.
set -uo pipefail
sim="$1"
name="$2"
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
failed=0
# expect EXIT_CODE STDOUT_LINES STDERR_LINES ARGUMENTS...
expect() {
    local code="$1" outLines="$2" errLines="$3"
    shift 3
    timeout 10 "$sim" "$@" >"$out" 2>"$err"
    local got=$?
    local gotOut gotErr
    gotOut="$(wc -l <"$out")"
    gotErr="$(wc -l <"$err")"
    if [ "$got" -ne "$code" ] || { [ "$outLines" != any ] && [ "$gotOut" -ne "$outLines" ]; } ||
        [ "$gotErr" -ne "$errLines" ]; then
        echo "FAIL: $name $*: exit $got (want $code), $gotOut lines out, $gotErr lines err" >&2
        cat "$out" "$err" >&2
        failed=1
    fi
}
expect 0 any 0 --help
grep -q -- '--rate N' "$out" || { echo "FAIL: --help lists no --rate" >&2; failed=1; }
expect 0 any 0 -h
expect 0 1 0 --version
grep -qx "$name [0-9.]*" "$out" || { echo "FAIL: --version: $(cat "$out")" >&2; failed=1; }
for rate in 12345 0 -9600 9600x 115201 ""; do
    expect 2 0 1 --rate "$rate"
done
grep -q -- "--rate : not a rate" "$err" || { echo "FAIL: the refusal names the rate: $(cat "$err")" >&2; failed=1; }
expect 2 0 1 --rate 12345 --paced
grep -q -- "--rate 12345: not a rate of the program (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200)" \
    <(timeout 10 "$sim" --rate 12345 2>&1) || { echo "FAIL: the refusal's text" >&2; failed=1; }
expect 2 0 1 --bogus
expect 2 0 1 --rate
[ "$failed" -eq 0 ] && echo "$name command line: passed"
exit "$failed"
