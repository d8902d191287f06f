#!/usr/bin/env bash
# Builds the Debian package from a clean copy of the checkout's tracked files (uncommitted edits
# included, build folders not), checks it with lintian and appstreamcli, and prints the .deb's path.
# The results go into OUTPUT_DIR, or a new folder under /tmp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$(mktemp -d "${TMPDIR:-/tmp}/ostrel-deb.XXXXXX")}
mkdir -p "$out"
out=$(cd "$out" && pwd)

tools=(build-essential dpkg-dev lintian appstream)
missing=()
for package in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ] || ! (cd "$root" && dpkg-checkbuilddeps 2>/dev/null); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${tools[@]}"
  apt-get build-dep -y --no-install-recommends "$root"
fi

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
src="$out/ostrel-$version"
rm -rf "$src"
mkdir "$src"
# A commit of the working tree's tracked files that touches neither the index nor the branch.
snapshot=$(git -C "$root" stash create)
git -C "$root" archive "${snapshot:-HEAD}" | tar -x -C "$src"

start=$(date +%s)
(cd "$src" && dpkg-buildpackage -us -uc -b -J"$(nproc)")
echo "Package built in $(($(date +%s) - start)) s."
rm -rf "$src"

changes=("$out"/ostrel_"$version"_*.changes)
deb=("$out"/ostrel_"$version"_*.deb)

echo "lintian:"
lintian --display-info "${changes[0]}"

installed=$(mktemp -d)
trap 'rm -rf "$installed"' EXIT
dpkg-deb -x "${deb[0]}" "$installed"
appstreamcli validate --no-net "$installed"/usr/share/metainfo/*.metainfo.xml

echo "${deb[0]}"
