#!/usr/bin/env bash
# Runs the build's version script on scratch git repositories and checks, by
# dpkg's own comparison, that the version of a commit sorts above that of
# every commit before it: along a line of commits, across a merge, and above
# the versions made from the hash alone that earlier packages carry. Sources
# whose history is cut (a shallow clone) or missing (a tarball, unpacked alone
# or inside another repository) get a version that claims no count.
#
#   version-order.sh <cmake> <BuildVersion.cmake> <project-version> <git>
set -euo pipefail

cmake=$1 script=$2 project=$3 git_program=$4

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvoversion-XXXXXX")
trap 'rm -rf "$work"' EXIT

# git, here and in the version script, reads no configuration of the user's or
# the machine's, nor the variables of a repository the test was started from.
mkdir -p "$work/home"
: > "$work/home/gitconfig"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
       GIT_CONFIG_GLOBAL="$work/home/gitconfig" GIT_CONFIG_NOSYSTEM=1
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_OBJECT_DIRECTORY GIT_ALTERNATE_OBJECT_DIRECTORIES
export PATH="$(dirname "$git_program"):$PATH"

git() {
  "$git_program" -c user.name=Tester -c user.email=tester@example.invalid \
    -c init.defaultBranch=main -c commit.gpgsign=false -c protocol.file.allow=always "$@"
}

# Commits a change at a fixed time, so that the hashes, and so the cases
# below, are the same on every run.
tick=0
commit() {
  tick=$((tick + 1))
  echo "$tick" > "$1/change-$tick"
  git -C "$1" add "change-$tick"
  GIT_AUTHOR_DATE="@$((1767225600 + tick)) +0000" GIT_COMMITTER_DATE="@$((1767225600 + tick)) +0000" \
    git -C "$1" commit -q -m "change $tick"
}

merge() {
  tick=$((tick + 1))
  GIT_AUTHOR_DATE="@$((1767225600 + tick)) +0000" GIT_COMMITTER_DATE="@$((1767225600 + tick)) +0000" \
    git -C "$1" merge -q --no-ff -m "merge $2" "$2"
}

# The version the build gives the source in $1; the header the program is
# compiled with must carry the same text.
version_of() {
  local out version
  out=$(mktemp -d "$work/out-XXXXXX")
  "$cmake" -DVERSION="$project" -DSOURCE_DIR="$1" -DHEADER="$out/version.h" -DTEXT="$out/version.txt" \
    -P "$script" > /dev/null || fail "the version script fails on $1"
  version=$(cat "$out/version.txt")
  grep -qxF "#define ORVOLITE3_BUILD_VERSION \"$version\"" "$out/version.h" ||
    fail "the header made for $1 does not carry '$version'"
  dpkg --validate-version "$version" || fail "'$version' is no Debian version"
  echo "$version"
}

short() {
  git -C "$1" rev-parse --short HEAD
}

later() {
  dpkg --compare-versions "$1" gt "$2"
}

escaped=${project//./\\.}

# A line of commits: each version above every one before it.
repo=$work/repo
git init -q "$repo"
versions=()
hashes=()
for _ in $(seq 1 12); do
  commit "$repo"
  version=$(version_of "$repo")
  versions+=("$version")
  hashes+=("$(short "$repo")")
done
# dpkg's order is total, so neighbours in order put the whole line in order.
hash_alone_misorders=false
for ((i = 1; i < ${#versions[@]}; i++)); do
  later "${versions[i]}" "${versions[i - 1]}" ||
    fail "commit $((i + 1)) has '${versions[i]}', not above commit $i's '${versions[i - 1]}'"
  later "$project+g${hashes[i]}" "$project+g${hashes[i - 1]}" || hash_alone_misorders=true
done
# Unless some commit of the line would sort below the one before it by hash
# alone, the line proves nothing.
$hash_alone_misorders || fail "the commits' hashes happen to ascend: the line checks nothing"

# A package built before the count came in, from any of these commits,
# upgrades to one built after: the highest hash-only version is below the
# lowest counted one.
highest_hash_alone="$project+g${hashes[0]}"
for hash in "${hashes[@]}"; do
  later "$project+g$hash" "$highest_hash_alone" && highest_hash_alone="$project+g$hash"
done
later "${versions[0]}" "$highest_hash_alone" ||
  fail "'${versions[0]}' is not above the hash-only '$highest_hash_alone'"

# The count is that of the commits up to the one built, itself included.
for ((i = 0; i < ${#versions[@]}; i++)); do
  [[ ${versions[i]} =~ ^$escaped\+r$((i + 1))\.g${hashes[i]}$ ]] ||
    fail "commit $((i + 1)) of the line (${hashes[i]}) has '${versions[i]}'"
done

# A branch from the eighth commit, merged back: the merge sorts above both
# sides, and the branch's own commits above the commit it left.
git -C "$repo" checkout -q -b side "${hashes[7]}"
commit "$repo"
commit "$repo"
side_version=$(version_of "$repo")
later "$side_version" "${versions[7]}" || fail "the branch's '$side_version' is not above '${versions[7]}'"
git -C "$repo" checkout -q main
commit "$repo"
main_version=$(version_of "$repo")
merge "$repo" side
merged_version=$(version_of "$repo")
for parent in "$main_version" "$side_version"; do
  later "$merged_version" "$parent" || fail "the merge's '$merged_version' is not above its parent's '$parent'"
done
# 13 commits on main, 2 on the branch, and the merge.
[[ $merged_version =~ ^$escaped\+r16\.g$(short "$repo")$ ]] || fail "the merge has '$merged_version'"

# A fresh full clone and a second worktree give the commit the same version.
git clone -q "file://$repo" "$work/clone"
[ "$(version_of "$work/clone")" = "$merged_version" ] || fail "a clone has '$(version_of "$work/clone")'"
git -C "$repo" worktree add -q "$work/tree" side
[ "$(version_of "$work/tree")" = "$side_version" ] || fail "a worktree has '$(version_of "$work/tree")'"

# A shallow clone cannot count its commits: it names the commit and claims no
# count (its one commit would sort below every older build).
git clone -q --depth 1 "file://$repo" "$work/shallow"
shallow_version=$(version_of "$work/shallow")
[[ $shallow_version =~ ^$escaped\+g$(short "$work/shallow")$ ]] || fail "a shallow clone has '$shallow_version'"

# Sources without their history: the project version alone, even where they
# lie inside some other repository.
mkdir -p "$work/plain" "$work/outer"
git -C "$repo" archive --prefix=src/ HEAD | tar -x -C "$work/plain"
git init -q "$work/outer"
commit "$work/outer"
git -C "$repo" archive --prefix=src/ HEAD | tar -x -C "$work/outer"
for source in "$work/plain/src" "$work/outer/src"; do
  version=$(version_of "$source")
  [ "$version" = "$project" ] || fail "the sources unpacked in $source have '$version'"
done

echo "the build versions sort in the commits' order"
