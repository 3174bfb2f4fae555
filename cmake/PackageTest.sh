#!/usr/bin/env bash
# The Debian package as a user gets it: built with cpack from the build folder, unpacked
# with dpkg-deb into a temporary root (where it counts as installed as under /usr), its
# files checked, and its program started there on the offscreen platform with a fresh
# HOME and XDG_DATA_HOME, COM1 on the package's own simulated device.
#
#   PackageTest.sh BUILD_DIR SOURCE_DIR [CPACK]
set -euo pipefail
build="$1"
source="$2"
cpack="${3:-cpack}"
id=io.github.temvane.temvane

work="$(mktemp -d -t temvane-package.XXXXXX)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Waits up to 20 s for the file to hold the text.
wait_for() {
    for _ in $(seq 200); do
        grep -qF -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
# The program's files in the folder, one a line, without the folder.
listing() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort); }

# The package, in a folder of its own.
(cd "$build" && "$cpack" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, version $version"
echo "Depends: $depends"
[ "$(dpkg-deb -f "$deb" Package)" = temvane ] || fail "package name"
# The dependencies come from the binaries: the Qt libraries among them.
for lib in libqt6core6 libqt6widgets6 libqt6serialport6 libc6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "no $lib in Depends: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
# Both programs and nothing else in bin; no path into the build tree in them.
[ "$(listing "$usr/bin" | tr '\n' ' ')" = "./temvane ./temvane-simdevice " ] ||
    fail "bin holds: $(listing "$usr/bin" | tr '\n' ' ')"
for program in temvane temvane-simdevice; do
    [ -x "$usr/bin/$program" ] || fail "$program is not executable"
    if readelf -d "$usr/bin/$program" | grep -qE 'RPATH|RUNPATH'; then
        fail "$program carries a library path"
    fi
done
desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "metainfo"; }
[ -s "$usr/share/icons/hicolor/scalable/apps/temvane.svg" ] || fail "no icon"
grep -qx 'Icon=temvane' "$desktop" || fail "the desktop entry names another icon"
for text in edit_addr_readme.txt other_readme.txt; do
    cmp -s "$source/help/$text" "$usr/share/temvane/help/$text" || fail "help text $text"
done

# The unpacked program answers as the package is named, without a display.
run_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u TEMVANE_HOME)
answer="$("${run_env[@]}" "$usr/bin/temvane" --version)"
[ "$answer" = "temvane Kesh-V$version" ] || fail "--version says '$answer', the package $version"
# The desktop entry's name is the window title: the program's name and its version.
name="$("${run_env[@]}" "$usr/bin/temvane" --help | sed -n 2p)"
grep -qxF "Name=${name}Kesh-V$version" "$desktop" || fail "the desktop entry's name"
grep -qx 'Exec=temvane' "$desktop" || fail "the desktop entry's command"

# The simulated device, from the package, for COM1.
"$usr/bin/temvane-simdevice" >"$work/sim.out" 2>"$work/sim.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
pty="$(head -n 1 "$work/sim.out")"
[ -n "$pty" ] || fail "the simulated device did not start"

home="$work/home"
data="$work/data"
mkdir -p "$home"
before="$(listing "$root")"
# Starts the unpacked program, waits for the end of its start-up (the port test opens
# and closes COM1: the device's `closes`-th close), then ends it.
start_program() {
    local closes="$1"
    shift
    "${run_env[@]}" HOME="$home" XDG_DATA_HOME="$data" QT_QPA_PLATFORM=offscreen "$@" \
        "$usr/bin/temvane" >>"$work/program.log" 2>&1 &
    local program=$!
    pids+=("$program")
    local seen=0
    for _ in $(seq 200); do
        seen="$(grep -c 'port closed by the program' "$work/sim.log" || true)"
        [ "$seen" -ge "$closes" ] && break
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }
    [ "$seen" -ge "$closes" ] || { cat "$work/sim.log" >&2; fail "COM1 was not opened"; }
    kill "$program"
    wait "$program" 2>/dev/null || true
}

# First start, COM1 from the environment: the user's folder is made, with the settings.
start_program 1 TEMVANE_COM1="$pty"
folder="$data/temvane"
[ -d "$folder" ] || fail "no $folder"
[ "$(cat "$folder/savefiles/COM.TXT")" = 1 ] || fail "COM.TXT in the user's folder"
[ "$(cat "$folder/savefiles/BTL.TXT")" = 3 ] || fail "BTL.TXT in the user's folder"
[ "$(listing "$root")" = "$before" ] || fail "files were written beside the program"

# Second start, COM1 from the mapping file of the user's folder.
printf 'COM1=%s\n' "$pty" >"$folder/ports.txt"
start_program 2
[ "$(listing "$root")" = "$before" ] || fail "files were written beside the program"
echo "package test passed"
