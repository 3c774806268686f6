#!/usr/bin/env bash
# Draws the program's own start-up and help pictures with ImageMagick and
# writes them as 8-bit, run-length-compressed BMP files into this folder.
# Re-run after changing a picture: bash assets/make_pictures.sh
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans
bold=DejaVu-Sans-Bold

bmp() {  # bmp OUT [convert arguments...]: palette BMP with RLE8 compression
    local out=$1; shift
    convert "$@" -type Palette -colors 64 -compress RLE "BMP3:$out"
}

# Three trace-like curves across the splash picture (x from 0 to 600).
curve() {  # curve BASELINE AMPLITUDE PERIOD PHASE
    awk -v b="$1" -v a="$2" -v p="$3" -v ph="$4" 'BEGIN {
        for (x = 0; x <= 600; x += 6) printf "%d,%d ", x, b + a * sin(6.2832 * x / p + ph) * (0.6 + 0.4 * cos(x / 97.0)) }'
}

bmp opening_screen3.bmp -size 600x480 gradient:'#1d2b3a-#0b1118' \
    -fill none -strokewidth 2 \
    -stroke '#e0b040' -draw "polyline $(curve 300 28 90 0)" \
    -stroke '#50c0e0' -draw "polyline $(curve 350 18 140 1)" \
    -stroke '#90e070' -draw "polyline $(curve 395 10 60 2)" \
    -stroke none -fill white -font "$bold" -pointsize 96 -gravity north -annotate +0+70 'ZARK' \
    -fill '#c8d4e0' -font "$font" -pointsize 20 -annotate +0+190 'Workbench for animal-borne data loggers'

help_page() {  # help_page OUT WIDTH HEIGHT TITLE LINE
    bmp "$1" -size "${2}x${3}" xc:white -fill none -stroke '#7090b0' -draw "rectangle 0,0 $(($2 - 1)),$(($3 - 1))" \
        -stroke none -fill '#203040' -font "$bold" -pointsize $(( $3 < 80 ? 16 : 22 )) -gravity northwest \
        -annotate +12+$(( $3 < 80 ? 6 : 12 )) "$4" \
        -fill '#405060' -font "$font" -pointsize 14 -annotate +12+$(( $3 < 80 ? 28 : 48 )) "$5"
}

help_page capture.bmp 904 174 'Expression builder help' 'Page 1 of 2'
help_page capture2.bmp 904 235 'Expression builder help' 'Page 2 of 2'
for i in 1 2 3 4 5; do
    case $i in 1|2) h=164 ;; 3) h=722 ;; *) h=50 ;; esac
    help_page "bookmark_help$i.bmp" 771 "$h" 'Bookmarking help' "Page $i of 5"
done
