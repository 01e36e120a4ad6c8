#!/bin/sh
# Installs the interface texts: English as the game's texts file, and every
# language under lang/ (one file per language, named by its ISO 639-1 code).
# Usage: make_texts.sh OUTDIR
set -eu
out=${1:?usage: make_texts.sh OUTDIR}
here=$(dirname "$0")
mkdir -p "$out/lang"
cp "$here/en.txt" "$out/tekstyOrvo.txt"
for code in en pl de fr es it pt cs nl; do
    cp "$here/$code.txt" "$out/lang/$code.txt"
done
