#!/usr/bin/env bash
# Makes the Debian package with CPack into a temporary folder and checks it:
# it carries the program's version, holds the installed layout under /usr and
# depends on the packages of the libraries the program links, which the
# package manager then installs.
#
#   debian-package.sh <cpack> <build> <program>
set -euo pipefail

cpack=$1 build=$2 program=$3

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvopackage-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
packages=("$work"/orvolite3_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "not one package: ${packages[*]}"
package=${packages[0]}

field() {
  dpkg-deb -f "$package" "$1"
}
[ "$(field Package)" = orvolite3 ] || fail "the package is called '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "built for '$(field Architecture)'"
# The package manager orders packages by the version the program was built
# with, the one its "-version" tells.
version=$(field Version)
[ "$version" = "$(cat "$build/game/version/version.txt")" ] || fail "the package's version is '$version'"
grep -qaF "$version" "$program" || fail "the program was not built as version '$version'"
# Each library the program links comes from a package the package depends
# on, and OpenGL, which the window library opens at run time, too.
depended=" $(field Depends | tr ',' '\n' | awk '{ print $1 }' | tr '\n' ' ')"
# The package that holds a library file, under either name a merged /usr
# gives it.
owner_of() {
  local path owner
  path=$(readlink -f "$1")
  for candidate in "$path" "${path#/usr}" "/usr$path"; do
    owner=$(dpkg -S "$candidate" 2> /dev/null | head -n1 | cut -d: -f1)
    if [ -n "$owner" ]; then
      echo "$owner"
      return
    fi
  done
}
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "the program links no shared library"
for name in $needed; do
  path=$(ldd "$program" | awk -v name="$name" '$1 == name && $2 == "=>" { print $3 }')
  [ -n "$path" ] || fail "$name is not found"
  owner=$(owner_of "$path")
  [ -n "$owner" ] || fail "no package holds $path"
  [[ $depended == *" $owner "* ]] || fail "$name comes from $owner, which the package does not depend on:$depended"
done
[[ $depended == *" libgl1 "* ]] || fail "the package does not depend on OpenGL:$depended"

dpkg-deb -c "$package" | awk '{ print $NF }' > "$work/contents"
for path in ./usr/bin/orvolite3 ./usr/share/orvolite3/properties/resources.xml \
            ./usr/share/applications/com.vorpex.orvolite3.desktop \
            ./usr/share/metainfo/com.vorpex.orvolite3.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/com.vorpex.orvolite3.png \
            ./usr/share/icons/hicolor/scalable/apps/com.vorpex.orvolite3.svg; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
