#!/usr/bin/env bash
# Compiles the setup program with makensis: first the uninstaller
# (uninstall.nsi), then the setup program (setup.nsi) that carries it and the
# four files of FILES-DIR.
#
#   make-setup.sh VERSION FILES-DIR OUTPUT.exe
#
# VERSION is the programs' version (the build's project version, e.g. 1.0).
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: make-setup.sh VERSION FILES-DIR OUTPUT.exe" >&2; exit 64; }
here=$(cd "$(dirname "$0")" && pwd)
version=$1
files=$(cd "$2" && pwd)
output=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")

# Windows' version resources take four numbers.
quad=$version
while [ "$(tr -cd . <<<"$quad" | wc -c)" -lt 3 ]; do quad="$quad.0"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Vindeleo's own pictures for the installer's pages, drawn here with
# ImageMagick in the sizes and the 24-bit BMP form that the installer's pages
# take: the header's (150x57) and the welcome and finish pages' (164x314).
pictures="$work/pictures"
mkdir -p "$pictures"
blue='#1f4e79'
convert -size 150x57 xc:white -fill "$blue" -font DejaVu-Sans-Bold -pointsize 22 -gravity center \
  -annotate +0-6 'Vindeleo' -fill '#6f8fb0' -font DejaVu-Sans -pointsize 9 -annotate +0+16 'Siravel ↔ Morvalen' \
  -type TrueColor "BMP3:$pictures/cabecera.bmp"
convert -size 164x314 "gradient:$blue-#5b8cc0" -fill white -font DejaVu-Sans-Bold -pointsize 26 -gravity north \
  -annotate +0+40 'Vindeleo' -font DejaVu-Sans -pointsize 11 -annotate +0+80 'Siravel ↔ Morvalen' \
  -type TrueColor "BMP3:$pictures/lateral.bmp"

makensis_in() {
  makensis -V2 -WX -NOCD -INPUTCHARSET UTF8 -DVINDELEO_VERSION="$version" -DVINDELEO_VERSION_QUAD="$quad" \
    -DVINDELEO_PICTURES="$pictures" "$@"
}
(cd "$here" && makensis_in -DVINDELEO_OUTPUT="$work/vindeleo-desinstalar.exe" uninstall.nsi)
(cd "$here" && makensis_in -DVINDELEO_OUTPUT="$work/vindeleo-setup.exe" -DVINDELEO_FILES="$files" \
   -DVINDELEO_UNINSTALLER_BUILT="$work/vindeleo-desinstalar.exe" setup.nsi)
mv "$work/vindeleo-setup.exe" "$output"
