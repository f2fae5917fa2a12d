#!/bin/bash
# The Debian package: built with cpack, its dependencies declared, unpacked
# with dpkg-deb into a temporary folder and run from there.
set -u
build=${1:?usage: deb_package.sh BUILD_DIR VERSION}
version=${2:?usage: deb_package.sh BUILD_DIR VERSION}
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 77; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$tmp"/out/*.deb 2>/dev/null)
[ "$(wc -w <<<"$deb")" = 1 ] || fail "wanted one .deb, found: $deb"

[ "$(dpkg-deb -f "$deb" Package)" = tempnet ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libgcc-s1 libncursesw6 libstdc++6 libtinfo6; do
    tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$lib" || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/tempnet ./usr/bin/diskmenu ./usr/share/tempnet/coeffcnt.dat ./usr/share/man/man1/tempnet.1 \
         ./usr/share/bash-completion/completions/tempnet; do
    grep -qF " $f" <<<"$contents" || fail "$f is not in the package"
done

root="$tmp/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
cd "$tmp"
listed=$("$root/usr/bin/tempnet" list --library "$root/usr/share/tempnet/coeffcnt.dat") \
    || fail "the unpacked tempnet list failed"
expected=$("$build/bin/tempnet" list --library "$source_dir/data/coeffcnt.dat")
[ "$listed" = "$expected" ] || fail "the unpacked tempnet lists otherwise than the built one"
grep -q NCP15XH103 <<<"$listed" || fail "the shipped thermistors are not listed"
[ "$("$root/usr/bin/tempnet" --version)" = "tempnet $version" ] || fail "unpacked tempnet --version"
[ "$("$root/usr/bin/diskmenu" --version)" = "tempnet $version" ] || fail "unpacked diskmenu --version"
echo "deb package: ok"
