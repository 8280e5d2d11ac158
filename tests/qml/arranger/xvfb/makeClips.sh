#!/bin/sh
# Makes the clips of one plain colour each that the arranger's picture test plays.
set -eu
out="$1"
mkdir -p "$out"
for colour in red blue; do
    ffmpeg -loglevel error -y -f lavfi -i "color=c=${colour}:s=320x180:r=25:d=2" \
        -c:v libx264 -pix_fmt yuv420p "$out/${colour}.mp4"
done
