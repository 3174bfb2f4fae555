#!/usr/bin/env bash
# The project as a distribution builds it: configured with -DBUILD_TESTING=OFF in a
# folder of its own, built and installed into a temporary prefix. The configure must
# look for neither GoogleTest nor Qt Test and define no test, the build makes no test
# program, and the install holds the two programs, the network backend and the
# program's files, the installed program answering --version.
#
#   BuildWithoutTests.sh SOURCE_DIR FOLDER CMAKE GENERATOR CXX_COMPILER PROGRAM SIMDEVICE
#                        BACKEND VERSION_TEXT [LAUNCHER]
# FOLDER is the build's own folder, kept from one run to the next: each run configures
# afresh (no cache of an earlier configure), and its build compiles only what has
# changed since the last run, the whole program once. BACKEND is the network backend's
# path under the prefix; the names as the top CMakeLists.txt sets them; LAUNCHER the
# compiler launcher of the build (ccache), if any.
set -euo pipefail
source="$1"
folder="$2"
cmake="$3"
generator="$4"
compiler="$5"
program="$6"
simdevice="$7"
backend="$8"
version_text="$9"
launcher="${10:-}"

mkdir -p "$folder"
# One run at a time in the folder (two test runs of one build folder at once).
exec 9>"$folder/lock"
flock 9
work="$(mktemp -d -t temvane-without-tests.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Runs a step with its output in a log, shown when it fails.
step() {
    local name="$1"
    shift
    local start=$SECONDS
    "$@" >"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; fail "$name"; }
    echo "$name: $((SECONDS - start)) s"
}

build="$folder/build"
prefix="$work/prefix"
# The configure starts from nothing but the compiled files: no cache, and no test file
# an earlier configure left.
rm -f "$build/CMakeCache.txt"
[ ! -d "$build" ] || find "$build" -name CTestTestfile.cmake -delete
# Unoptimised and without debug information, the cheapest build there is: what is
# tested is the configure, the targets and the install, which the build type does not
# change (the package test covers the programs as they are built for the package).
configure=("$cmake" -S "$source" -B "$build" -G "$generator" -DBUILD_TESTING=OFF
           -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG= -DCMAKE_CXX_COMPILER="$compiler")
[ -n "$launcher" ] && configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
step configure "${configure[@]}"
for package in GTest Qt6Test; do
    ! grep -q "^${package}_DIR:" "$build/CMakeCache.txt" || fail "the configure looked for $package"
done
[ -z "$(find "$build" -name CTestTestfile.cmake)" ] || fail "tests are defined"

# No test program among the targets, and none built now (the folder keeps what earlier
# runs built).
targets="$("$cmake" --build "$build" --target help | grep -oE '[A-Za-z0-9_.-]+_(tests|bench)\b' || true)"
[ -z "$targets" ] || fail "test programs are targets: $targets"
touch "$work/before-build"
step build "$cmake" --build "$build" -j"$(nproc)"
tests="$(find "$build" -newer "$work/before-build" -type f -executable \( -name '*_tests' -o -name '*_bench' \))"
[ -z "$tests" ] || fail "test programs were built: $tests"

step install "$cmake" --install "$build" --prefix "$prefix"
for file in "bin/$program" "bin/$simdevice" "$backend" \
    "share/$program/help/edit_addr_readme.txt" "share/$program/help/other_readme.txt" \
    "share/man/man1/$program.1.gz" "share/man/man1/$simdevice.1.gz" \
    "share/doc/$program/copyright" "share/doc/$program/changelog.gz"; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
version="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --version)"
[ "$version" = "$program $version_text" ] || fail "the installed program says \"$version\""
echo "PASS: configured, built and installed without the tests"
