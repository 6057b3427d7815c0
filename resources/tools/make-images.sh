#!/bin/sh
# Redraws the placeholder art from src/framework/ImageTable.h .
# The build compiles them in.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
repo=$(cd "$here/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++20 -fPIC -O1 -I"$repo/src" $(pkg-config --cflags Qt6Gui) \
  "$here/tools/draw-images.cpp" -o "$tmp/draw-images" $(pkg-config --libs Qt6Gui)
rm -f "$here"/images/*.png
"$tmp/draw-images" "$here"
# The build compiles images.qrc itself (src/framework/CMakeLists.txt).
