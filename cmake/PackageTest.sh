#!/usr/bin/env bash
# The Debian package as a user gets it: built with cpack from the build folder, unpacked
# with dpkg-deb into a temporary root (where it counts as installed as under /usr), its
# files checked, lintian run on it when it is installed (no error, no warning), and its
# program started there on the offscreen platform with a fresh HOME and XDG_DATA_HOME,
# COM1 on the package's own simulated device. Then the build installed as the README
# says, `cmake --install BUILD --prefix ~/.local --strip` into a fresh HOME, started from
# there and uninstalled with the install manifest.
#
#   PackageTest.sh BUILD_DIR SOURCE_DIR CPACK CMAKE APP_ID TITLE PROGRAM SIMDEVICE
# APP_ID, TITLE and the two programs' names as the top CMakeLists.txt sets them; the
# package, its share and doc folders and the user's data folder are named after PROGRAM.
set -euo pipefail
build="$1"
source="$2"
cpack="$3"
cmake="$4"
id="$5"
title="$6"
program="$7"
simdevice="$8"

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
[ "$(dpkg-deb -f "$deb" Package)" = "$program" ] || fail "package name"
# The dependencies come from the binaries: the Qt libraries among them, Qt Network,
# which only the network backend links, too.
for lib in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6network6 libc6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "no $lib in Depends: $depends"
done

# Debian's package checker, where it is installed: no error and no warning (the
# information tags are printed).
if command -v lintian >/dev/null; then
    lintian_status=0
    lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
    grep -v 'running with root privileges' "$work/lintian.log" || true
    [ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings (exit $lintian_status)"
    echo "lintian: no error, no warning"
else
    echo "lintian is not installed: the package is not checked with it"
fi
# The description's lines fit in 80 columns.
if dpkg-deb -f "$deb" Description | awk 'length > 80 { bad = 1 } END { exit !bad }'; then
    fail "a line of the description is longer than 80 characters"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
# Both programs and nothing else in bin; no path into the build tree in them.
[ "$(listing "$usr/bin" | tr '\n' ' ')" = "./$program ./$simdevice " ] ||
    fail "bin holds: $(listing "$usr/bin" | tr '\n' ' ')"
for binary in "$program" "$simdevice"; do
    [ -x "$usr/bin/$binary" ] || fail "$binary is not executable"
    if readelf -d "$usr/bin/$binary" | grep -qE 'RPATH|RUNPATH'; then
        fail "$binary carries a library path"
    fi
done
# The network backend, beside them in lib, loaded by the program at the first network
# open; neither program links Qt Network itself.
backend_file="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$program/$program-network.so"
backend="$usr/$backend_file"
[ -f "$backend" ] || fail "no network backend: $(listing "$usr/lib" | tr '\n' ' ')"
if readelf -d "$backend" | grep -qE 'RPATH|RUNPATH'; then
    fail "the network backend carries a library path"
fi
readelf -d "$backend" | grep -q 'NEEDED.*libQt6Network' || fail "the network backend does not link Qt Network"
for binary in "$program" "$simdevice"; do
    if readelf -d "$usr/bin/$binary" | grep -q 'NEEDED.*libQt6Network'; then
        fail "$binary links Qt Network"
    fi
done
desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "metainfo"; }
[ -s "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no icon named $id"
grep -qxF "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo's id"
grep -qF '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo's licence"
# The licence, the changelog (its first entry the package's version) and the manual
# pages, compressed as Debian wants them.
doc="$usr/share/doc/$program"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$doc/copyright" || fail "the copyright file is not in the machine-readable format"
grep -qF "$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$doc/copyright" ||
    fail "the copyright file lacks the copyright line of LICENSE"
[ "$(zcat "$doc/changelog.gz" | head -n 1)" = "$program ($version) unstable; urgency=medium" ] ||
    fail "the changelog's first entry: $(zcat "$doc/changelog.gz" | head -n 1)"
for binary in "$program" "$simdevice"; do
    page="$usr/share/man/man1/$binary.1.gz"
    gzip -t "$page" 2>/dev/null || fail "no manual page $binary.1.gz"
    grep -q "^\.SH NAME" <(zcat "$page") || fail "$binary.1.gz is not a manual page"
done
for text in edit_addr_readme.txt other_readme.txt; do
    cmp -s "$source/help/$text" "$usr/share/$program/help/$text" || fail "help text $text"
done

# The unpacked program answers as the package is named, without a display.
run_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u TEMVANE_HOME)
answer="$("${run_env[@]}" "$usr/bin/$program" --version)"
[ "$answer" = "$program Kesh-V$version" ] || fail "--version says '$answer', the package $version"
# The desktop entry's and the metainfo's name is the window title: the program's name
# and its version.
name="$("${run_env[@]}" "$usr/bin/$program" --help | sed -n 2p)"
[ "${name}Kesh-V$version" = "$title" ] || fail "the program's title '${name}Kesh-V$version'"
grep -qxF "Name=$title" "$desktop" || fail "the desktop entry's name"
grep -qF "<name>$title</name>" "$metainfo" || fail "the metainfo's name"
grep -qxF "Exec=$program" "$desktop" || fail "the desktop entry's command"

# The simulated device, from the package, for COM1.
"$usr/bin/$simdevice" >"$work/sim.out" 2>"$work/sim.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
pty="$(head -n 1 "$work/sim.out")"
[ -n "$pty" ] || fail "the simulated device did not start"

home="$work/home"
data="$work/data"
mkdir -p "$home"
before="$(listing "$root")"
# The program at `program_path` finds its network backend: a network COM1 whose server
# refuses the connection fails the start-up's open with 8002 (the backend loaded), not
# 8010 (no backend). Its line log says which.
network_open() {
    local log="$work/network.log"
    # A fresh folder each time: the failed open leaves the port list at "关闭".
    rm -rf "$log" "$work/network-data"
    "${run_env[@]}" HOME="$home" XDG_DATA_HOME="$work/network-data" QT_QPA_PLATFORM=offscreen \
        "$program_path" --port COM1=tcp://127.0.0.1:1 --log "$log" >>"$work/program.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    wait_for "$log" " ERROR " || { cat "$work/program.log" >&2; fail "no failed open in the log"; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    grep -qF "COM1 tcp://127.0.0.1:1 ERROR 8002 " "$log" ||
        fail "the network open of $program_path: $(cat "$log")"
}
# Starts the unpacked program, waits for the end of its start-up (the port test opens
# and closes COM1: the device's `closes`-th close), then ends it.
start_program() {
    local closes="$1"
    shift
    # An empty $data: XDG_DATA_HOME not set at all.
    local data_env=(XDG_DATA_HOME="$data")
    [ -n "$data" ] || data_env=(-u XDG_DATA_HOME)
    "${run_env[@]}" "${data_env[@]}" HOME="$home" QT_QPA_PLATFORM=offscreen "$@" \
        "$program_path" >>"$work/program.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local seen=0
    for _ in $(seq 200); do
        seen="$(grep -c 'port closed by the program' "$work/sim.log" || true)"
        [ "$seen" -ge "$closes" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }
    [ "$seen" -ge "$closes" ] || { cat "$work/sim.log" >&2; fail "COM1 was not opened"; }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

program_path="$usr/bin/$program"
network_open
# First start, COM1 from the environment: the user's folder is made, with the settings.
start_program 1 TEMVANE_COM1="$pty"
folder="$data/$program"
[ -d "$folder" ] || fail "no $folder"
[ "$(cat "$folder/savefiles/COM.TXT")" = 1 ] || fail "COM.TXT in the user's folder"
[ "$(cat "$folder/savefiles/BTL.TXT")" = 3 ] || fail "BTL.TXT in the user's folder"
[ "$(listing "$root")" = "$before" ] || fail "files were written beside the program"

# Second start, COM1 from the mapping file of the user's folder.
printf 'COM1=%s\n' "$pty" >"$folder/ports.txt"
start_program 2
[ "$(listing "$root")" = "$before" ] || fail "files were written beside the program"

# Installed into ~/.local (XDG_DATA_HOME not set): the installed share folder
# ~/.local/share/PROGRAM is the user's data folder too, so the user's files are
# written beside the installed help texts; uninstalling leaves them.
user="$work/user"
mkdir -p "$user"
manifest="$build/install_manifest.txt"
"$cmake" --install "$build" --prefix "$user/.local" --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install --prefix ~/.local"; }
for file in "bin/$program" "bin/$simdevice" "$backend_file" \
    "share/$program/help/other_readme.txt" \
    "share/applications/$id.desktop" "share/man/man1/$program.1.gz"; do
    [ -e "$user/.local/$file" ] || fail "not installed: ~/.local/$file"
done
home="$user"
data=""
program_path="$user/.local/bin/$program"
network_open
start_program 3 TEMVANE_COM1="$pty"
folder="$user/.local/share/$program"
[ "$(cat "$folder/savefiles/COM.TXT")" = 1 ] || fail "COM.TXT in ~/.local/share/$program"
[ -f "$folder/help/other_readme.txt" ] || fail "the installed help texts are gone"
xargs rm -f <"$manifest"
for file in "bin/$program" "$backend_file" "share/$program/help/other_readme.txt" \
    "share/man/man1/$program.1.gz"; do
    [ ! -e "$user/.local/$file" ] || fail "left after the uninstall: ~/.local/$file"
done
[ -f "$folder/savefiles/COM.TXT" ] || fail "the uninstall removed the user's settings"
echo "package test passed"
