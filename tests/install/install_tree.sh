#!/bin/bash
# An install into a temporary prefix: the programs, the shipped library and
# its tables, both manual pages rendered without warnings, the bash
# completion in a scripted shell, and one version on both programs.
set -u
build=${1:?usage: install_tree.sh BUILD_DIR VERSION}
version=${2:?usage: install_tree.sh BUILD_DIR VERSION}
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
export LC_ALL=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix with space"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; fail "install"; }

share="$prefix/share/tempnet"
for f in bin/tempnet bin/diskmenu; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/tempnet/coeffcnt.dat share/tempnet/library_parts.txt share/tempnet/thermistors/SOURCES.md \
         share/man/man1/tempnet.1 share/man/man1/diskmenu.1 share/bash-completion/completions/tempnet; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
cmp -s "$share/coeffcnt.dat" "$source_dir/data/coeffcnt.dat" || fail "the installed library differs from data/coeffcnt.dat"
# every datasheet table the library is made from stands beside it
while IFS='|' read -r table _; do
    case $table in '#'* | '') continue ;; esac
    [ -f "$share/thermistors/$table" ] || fail "table $table is not installed"
done < "$source_dir/data/library_parts.txt"

# One version, the project's, on both programs and in the manual pages.
[ "$("$prefix/bin/diskmenu" --version)" = "tempnet $version" ] || fail "diskmenu --version: $("$prefix/bin/diskmenu" --version)"
[ "$("$prefix/bin/tempnet" --version)" = "tempnet $version" ] || fail "tempnet --version: $("$prefix/bin/tempnet" --version)"
for page in tempnet diskmenu; do
    head -n 1 "$prefix/share/man/man1/$page.1" | grep -qF "\"tempnet $version\"" \
        || fail "$page.1 does not carry version $version"
done

# The manual pages render without a warning, through groff and through man.
for page in tempnet diskmenu; do
    f="$prefix/share/man/man1/$page.1"
    groff -man -ww -z -Tutf8 "$f" >"$tmp/groff.err" 2>&1 || fail "groff refuses $page.1"
    [ ! -s "$tmp/groff.err" ] || { cat "$tmp/groff.err" >&2; fail "groff warns about $page.1"; }
    MANWIDTH=80 man --warnings -E UTF-8 -l "$f" >"$tmp/$page.txt" 2>"$tmp/man.err" || fail "man -l $page.1"
    [ ! -s "$tmp/man.err" ] || { cat "$tmp/man.err" >&2; fail "man warns about $page.1"; }
    grep -q '^NAME' "$tmp/$page.txt" && grep -q '^EXIT STATUS' "$tmp/$page.txt" && grep -q '^EXAMPLES' "$tmp/$page.txt" \
        || fail "$page.1 lacks a section"
done

# complete WORD... : what the completion offers for the last word.
complete_words() {
    bash --norc --noprofile -c '
        . "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        "$(complete -p tempnet | sed -n "s/.*-F \([^ ]*\) tempnet$/\1/p")"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/tempnet" "$@"
}
[ "$(complete_words tempnet des)" = design ] || fail "tempnet des<TAB> gives: $(complete_words tempnet des)"
[ "$(complete_words tempnet --library x.dat l)" = list ] || fail "the command after --library FILE"
[ "$(complete_words tempnet design --format j)" = json ] || fail "--format values"

# Every command and option that the program's help names is in the
# completion and in the manual page.
commands=$("$prefix/bin/tempnet" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands in tempnet --help"
offered=$(complete_words tempnet "")
for c in $commands; do
    grep -qx "$c" <<<"$offered" || fail "command $c is not completed"
    grep -q "^ *$c\$" "$tmp/tempnet.txt" || fail "command $c has no section in tempnet.1"
    options=$(complete_words tempnet "$c" --)
    for o in $("$prefix/bin/tempnet" "$c" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
        [ "$o" = --help ] && continue
        grep -qx -- "$o" <<<"$options" || fail "tempnet $c $o is not completed"
        grep -q -- "$o" "$tmp/tempnet.txt" || fail "tempnet $c $o is not in tempnet.1"
    done
done
echo "install tree: ok"
