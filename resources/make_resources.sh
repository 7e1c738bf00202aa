#!/usr/bin/env bash
# Redraws the built-in pictures of this folder: builds the generator of
# tools/make_resources/ (in the release build folder) and runs it with
# Debian's WenQuanYi Micro Hei and DejaVu fonts. The PNG files it writes are
# kept in the repository; run this when the drawings, the texts or the
# version change.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/lib.sh"
"$QV_ROOT/scripts/setup" build
font="${QV_CJK_FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}"
rank_font="${QV_RANK_FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf}"
qv_build release -- make_resources >/dev/null
"$QV_BUILD/release/tools/make_resources/make_resources" "$font" "$rank_font" "$here"
