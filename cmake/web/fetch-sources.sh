#!/usr/bin/env bash
# Unpacks the Debian source of PACKAGE at VERSION (with Debian's patches) into DEST, through a
# deb-src list of our own under CACHE: the system's apt lists and sources stay untouched. When the
# mirrors no longer carry that exact Debian revision, the newest one of the same upstream version
# that downloads is taken (security updates replace old revisions), and a line says so.
# Usage: fetch-sources.sh CACHE PACKAGE VERSION DEST
set -euo pipefail
cache=$1 package=$2 version=$3 dest=$4
[ -f "$dest/.unpacked" ] && exit 0
mkdir -p "$cache/sources.list.d" "$cache/lists/partial" "$cache/archives/partial" "$cache/download"
# The same mirrors as the system's binary packages, so the versions the desktop links are there.
for list in /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] && sed 's/^Types:.*/Types: deb-src/' "$list" > "$cache/sources.list.d/$(basename "$list")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$cache/sources.list.d/system.list"
fi
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$cache/sources.list.d"
             -o "Dir::State::Lists=$cache/lists" -o "Dir::Cache=$cache" -o Debug::NoLocking=1)
versions() { apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p'; }
versions | grep -qxF "$version" || apt-get "${apt_options[@]}" update -qq
# The exact revision first, then the others of the same upstream version, newest first: a mirror
# may list a revision whose files it does not carry.
upstream=${version%-*}
candidates=$( (echo "$version"; versions | grep -F "$upstream-" | grep -vxF "$version" | sort -rV) | awk '!seen[$0]++')
wanted=
for candidate in $candidates; do
  if (cd "$cache/download" && apt-get "${apt_options[@]}" source --download-only -qq "$package=$candidate" >/dev/null 2>&1); then
    wanted=$candidate
    break
  fi
done
[ -n "$wanted" ] || { echo "$package: no source of version $upstream could be downloaded" >&2; exit 1; }
[ "$wanted" = "$version" ] || echo "$package: source $version cannot be had from the mirrors; building $wanted" >&2
dsc=$(ls "$cache/download/${package}_${wanted#*:}.dsc")
rm -rf "$dest"; mkdir -p "$(dirname "$dest")"
dpkg-source --no-check -x "$dsc" "$dest" >/dev/null
touch "$dest/.unpacked"
