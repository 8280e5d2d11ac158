#!/bin/sh
# Makes the clips of one plain colour each that the arranger's picture test plays, long enough
# that no loop restarts them while the miniatures are looked at.
set -eu
out="$1"
mkdir -p "$out"
for colour in red blue; do
    ffmpeg -loglevel error -y -f lavfi -i "color=c=${colour}:s=320x180:r=25:d=10" \
        -c:v libx264 -pix_fmt yuv420p "$out/${colour}.mp4"
done
