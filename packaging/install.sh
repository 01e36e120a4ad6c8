#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the game the way Debian lays out games:
#   PREFIX/games/pelmak-orvo, pelmak-levels   what the player runs
#   PREFIX/lib/games/pelmak-orvo/pelmak       the game itself (needs media/ in its working folder)
#   PREFIX/share/games/pelmak-orvo/media/     pictures, sounds, fonts, levels, texts (read-only)
# plus the desktop entry, icons, metainfo, manual pages, copyright and changelog.
# Usage: install.sh DESTDIR PREFIX BINDIR [--no-strip]
#   BINDIR holds the built pelmak and pelmak-levels; --no-strip leaves the
#   stripping to the caller (the Debian build keeps the symbols apart).
set -eu
# The same order of files on every machine, whatever its locale.
LC_ALL=C
export LC_ALL
destdir=$1
prefix=$2
bindir=$3
strip=yes
[ "${4:-}" = --no-strip ] && strip=no
src=$(cd "$(dirname "$0")/.." && pwd)
pkg=$src/packaging
deb=$src/debian
root=$destdir$prefix

version=$(cat "$src/VERSION")
# The release date is that of the newest changelog entry.
release=$(sed -n 's/^ -- .*>  //p' "$deb/changelog" | head -n 1)
date=$(date -u -d "$release" +%Y-%m-%d)
# The AppStream id, which also names the desktop entry and the metainfo file.
id=io.github.pelmakorvo.PelmakOrvo

for binary in pelmak pelmak-levels; do
    [ -x "$bindir/$binary" ] || { echo "install.sh: $bindir/$binary is not built" >&2; exit 1; }
done

umask 022
dirs="games lib/games/pelmak-orvo share/games/pelmak-orvo/media/lang share/applications
      share/metainfo share/man/man6 share/doc/pelmak-orvo share/mime/packages"
for d in $dirs; do install -d -m 755 "$root/$d"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s/@VERSION@/$version/g" "$pkg/pelmak-orvo" > "$work/pelmak-orvo"
install -m 755 "$work/pelmak-orvo" "$root/games/pelmak-orvo"
install -m 755 "$bindir/pelmak-levels" "$root/games/pelmak-levels"
install -m 755 "$bindir/pelmak" "$root/lib/games/pelmak-orvo/pelmak"
for binary in "$root/games/pelmak-levels" "$root/lib/games/pelmak-orvo/pelmak"; do
    [ $strip = yes ] || break
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$binary"
done

# The player's own files (progress, chosen texts) are made by the launcher;
# the fonts' licence is in the copyright file. media.list names every file
# installed, so the launcher can tell a partial removal from an update.
: > "$work/media.list"
for f in "$src"/media/* "$src"/media/lang/*; do
    [ -f "$f" ] || continue
    name=${f#"$src"/media/}
    case "$name" in
        dane.txt*|tekstyOrvo.txt|fonts-LICENSE.txt) continue ;;
    esac
    install -m 644 "$f" "$root/share/games/pelmak-orvo/media/$name"
    printf '%s\n' "$name" >> "$work/media.list"
done
install -m 644 "$work/media.list" "$root/share/games/pelmak-orvo/media.list"
# Level collections open from the file manager.
install -m 644 "$pkg/pelmak-orvo-levels.xml" "$root/share/mime/packages/pelmak-orvo-levels.xml"

install -m 644 "$pkg/$id.desktop" "$root/share/applications/$id.desktop"
for icon in "$pkg"/icons/pelmak-orvo-*.png; do
    size=${icon##*-}
    size=${size%.png}
    install -d -m 755 "$root/share/icons/hicolor/${size}x$size/apps"
    install -m 644 "$icon" "$root/share/icons/hicolor/${size}x$size/apps/pelmak-orvo.png"
done

sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date/g" \
    "$pkg/$id.metainfo.xml.in" > "$work/metainfo.xml"
install -m 644 "$work/metainfo.xml" "$root/share/metainfo/$id.metainfo.xml"
for page in pelmak-orvo pelmak-levels; do
    sed "s/@VERSION@/$version/g" "$pkg/man/$page.6" | gzip -9n > "$work/$page.6.gz"
    install -m 644 "$work/$page.6.gz" "$root/share/man/man6/$page.6.gz"
done
gzip -9n < "$deb/changelog" > "$work/changelog.gz"
install -m 644 "$work/changelog.gz" "$root/share/doc/pelmak-orvo/changelog.gz"
install -m 644 "$deb/copyright" "$root/share/doc/pelmak-orvo/copyright"
