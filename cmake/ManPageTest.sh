#!/usr/bin/env bash
# The options that a manual page lists are those that its program's --help lists: the
# page is made from --help at build time, and this fails when it falls behind (a page
# made from an older program) or loses an option on the way.
#
# It also checks that the page's EXIT STATUS lists exactly the program's exit codes, and
# that its PORTS section holds each of the texts given.
#
#   ManPageTest.sh PROGRAM PAGE.1.gz ["CODE ..." [PORTS-TEXT ...]]
set -euo pipefail
program="$1"
page="$2"
exit_codes="${3:-}"
shift $(( $# < 3 ? $# : 3 ))

# The option words (-h, --help, --rate ...) of the option lines of the help: lines that
# begin with blanks and a dash, up to the first run of two blanks (the description).
help_options() {
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help |
        sed -n 's/^ \{1,\}\(-[^ ].*\)$/\1/p' | sed 's/  .*//' |
        grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,' | LC_ALL=C sort -u
}
# The option words of the OPTIONS section of the page: the tag lines after .TP.
page_options() {
    zcat "$page" | sed -n '/^\.SH OPTIONS/,/^\.SH /p' | sed -n '/^\.TP/{n;p}' |
        sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' |
        grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,' | LC_ALL=C sort -u
}

[ -s "$page" ] || { echo "FAIL: no manual page $page" >&2; exit 1; }
# The program's own texts reach the page as they are (the Chinese name, in UTF-8).
name="$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help | sed -n 2p)"
if [ -n "$name" ] && ! grep -qF -- "$name" <(zcat "$page" | sed 's/\\-/-/g'); then
    echo "FAIL: $page lacks the help's second line, \"$name\"" >&2
    exit 1
fi
from_help="$(help_options)"
from_page="$(page_options)"
[ -n "$from_help" ] || { echo "FAIL: no options in $program --help" >&2; exit 1; }
if [ "$from_help" != "$from_page" ]; then
    echo "FAIL: $page lists other options than $program --help" >&2
    diff <(echo "$from_help") <(echo "$from_page") >&2 || true
    exit 1
fi
# A section's text as it reads: without font changes and escaped dashes, the words of a
# font macro (".I /dev") in their place.
section() {
    zcat "$page" | sed -n "/^\.SH \"\{0,1\}$1\"\{0,1\}\$/,/^\.SH /p" | sed '1d;$d' |
        sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\[,/]//g' \
            -e 's/^\.\(B\|I\|BR\|IR\|RB\|RI\|BI\|IB\) //'
}
if [ -n "$exit_codes" ]; then
    on_page="$(section "EXIT STATUS" | sed -n '/^\.TP/{n;p}' | sed 's/^\.B //' | LC_ALL=C sort -u | tr '\n' ' ')"
    wanted="$(echo $exit_codes | tr ' ' '\n' | LC_ALL=C sort -u | tr '\n' ' ')"
    if [ "$on_page" != "$wanted" ]; then
        echo "FAIL: $page's EXIT STATUS lists \"$on_page\", the program exits with \"$wanted\"" >&2
        exit 1
    fi
fi
if [ $# -gt 0 ]; then
    ports="$(section PORTS | tr '\n' ' ' | sed 's/  */ /g')"
    [ -n "$ports" ] || { echo "FAIL: $page has no PORTS section" >&2; exit 1; }
    for text in "$@"; do
        if ! grep -qF -- "$text" <<<"$ports"; then
            echo "FAIL: $page's PORTS section does not name \"$text\"" >&2
            exit 1
        fi
    done
fi
echo "$(basename "$page"): $(echo $from_page)${exit_codes:+; exit codes $exit_codes}"
