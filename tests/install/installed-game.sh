#!/usr/bin/env bash
# Installs the build into a temporary prefix (DESTDIR) and checks the layout a
# Linux desktop reads: the menu entry and the software centres' description
# pass their validators, every icon they name is there at its size, the
# installed program tells the build's version, and, started from outside the
# build tree with only the installed data, it reaches its title screen.
#
#   installed-game.sh <cmake> <build> <source> <project-version> <playscript> <goldens> <script> <shots>
set -euo pipefail

cmake=$1 build=$2 source=$3 project_version=$4 playscript=$5 goldens=$6 script=$7 shots=$8

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvoinstall-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Installed for one prefix, run from another folder: the program must find
# its data from where it stands, not from where it was meant to go.
DESTDIR="$work/root" "$cmake" --install "$build" --prefix /opt/orvolite3 > "$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }
prefix=$work/root/opt/orvolite3
program=$prefix/bin/orvolite3
[ -x "$program" ] || fail "no program in bin/"
[ -f "$prefix/share/orvolite3/properties/resources.xml" ] || fail "no data in share/orvolite3"
[ ! -e "$prefix/bin/data" ] || fail "data installed beside the program"

desktop=("$prefix"/share/applications/*.desktop)
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#desktop[@]} -eq 1 ] && [ -f "${desktop[0]}" ] || fail "not one menu entry: ${desktop[*]}"
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "not one metainfo file: ${metainfo[*]}"
desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate"

entry() {
  sed -n "s/^$1=//p" "${desktop[0]}"
}
[ "$(entry Exec)" = orvolite3 ] || fail "the menu entry starts '$(entry Exec)'"
case ";$(entry Categories)" in
  *";Game;"*) ;;
  *) fail "the menu entry is not in the Game category" ;;
esac
# The description names the menu entry it belongs to, by file name.
app_id=$(basename "${desktop[0]}" .desktop)
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "${metainfo[0]}" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -q "<id>$app_id</id>" "${metainfo[0]}" || fail "the metainfo's id is not $app_id"

# Each icon the entry names is there at every size desktops look for, and the
# picture in each size's folder is that many pixels square.
icon=$(entry Icon)
theme=$prefix/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256 512; do
  png=$theme/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no ${size}px icon"
  # A PNG's header: the signature, then the IHDR chunk with width and height.
  read -r signature < <(od -An -tx1 -N8 "$png" | tr -d ' ')
  [ "$signature" = 89504e470d0a1a0a ] || fail "the ${size}px icon is not a PNG"
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size}px icon is ${width}x${height}"
done
grep -q "<svg" "$theme/scalable/apps/$icon.svg" || fail "no scalable icon"

# This checks where the installed copy finds its data and how it starts; the
# leaks of the code are the unit tests' concern, so a program built with the
# sanitizers runs here without the leak checker, its other checks kept.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The program's own folders for the user, kept apart from the real ones.
mkdir -p "$work/home/data" "$work/home/config" "$work/home/runtime" "$work/elsewhere"
chmod 700 "$work/home/runtime"
cd "$work/elsewhere"

# "-version" tells the project's version, the count of commits behind the one
# built and that commit, which is one of the source's; a shallow clone cannot
# count, and sources without their own history name no commit.
version_text=$(env HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  XDG_RUNTIME_DIR="$work/home/runtime" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GLIV_MESSAGE_BOX_ANSWER=OK \
  "$program" -version | tr -d '\r' | sed -n 's/^Version: //p')
escaped=${project_version//./\\.}
[[ $version_text =~ ^$escaped(\+(r([0-9]+)\.)?g([0-9a-f]{7,}))?$ ]] || fail "-version tells '$version_text'"
count=${BASH_REMATCH[3]} commit=${BASH_REMATCH[4]}
top=$(git -C "$source" rev-parse --show-toplevel 2> /dev/null) || top=
if [ -n "$top" ] && [ "$top" -ef "$source" ]; then
  [ -n "$commit" ] || fail "-version names no commit of a git checkout"
  git -C "$source" rev-parse --quiet --verify "$commit^{commit}" > /dev/null ||
    fail "-version names $commit, no commit of the source"
  if [ "$(git -C "$source" rev-parse --is-shallow-repository)" = false ]; then
    [ "$count" = "$(git -C "$source" rev-list --count "$commit")" ] ||
      fail "-version counts '$count' commits up to $commit"
  fi
fi

"$playscript" --game "$program" --goldens "$goldens" --out "$shots" "$script"
