#!/usr/bin/env bash
# Redraws the built-in pictures of this folder: builds the generator of
# tools/make_resources/ and runs it with Debian's WenQuanYi Micro Hei font.
# The PNG files it writes are kept in the repository; run this only when the
# drawings or the texts change.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
font="${QV_CJK_FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}"
rank_font="${QV_RANK_FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf}"
for f in "$font" "$rank_font"; do
  if [ ! -f "$f" ]; then
    echo "make_resources.sh: $f is missing (apt-get install fonts-wqy-microhei fonts-dejavu-core)" >&2
    exit 1
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
${CXX:-c++} -std=c++20 -O2 -Wall -Wextra -Werror $(pkg-config --cflags stb) \
  "$root/tools/make_resources/make_resources.cpp" -o "$work/make_resources" \
  $(pkg-config --libs stb) -lm
"$work/make_resources" "$font" "$rank_font" "$here"
