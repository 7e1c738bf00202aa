#!/usr/bin/env bash
# Makes the seed corpus of the two targets that read files from outside,
# from the project's own pictures and the recorded replay folder:
#   corpus/picture/        PNGs as the program writes them (stb's fixed
#                          codes), as zlib packs them (dynamic codes), stored
#                          unpacked, and interlaced (ImageMagick's convert),
#                          and with the image data in many IDAT chunks
#   corpus/replay_folder/  parts of tests/data/replay/wine-round, an index
#                          with its pictures in the form replay_folder_fuzz.cpp
#                          reads ("=== NAME" before each file)
# Run from anywhere: tests/fuzz/make_file_seeds.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
rec="$root/tests/data/replay/wine-round"

pictures="$here/corpus/picture"
mkdir -p "$pictures"
cp "$root/resources/rank_01.png" "$pictures/rank-strip"
cp "$root/resources/lock_icon.png" "$pictures/lock-icon"
cp "$rec/000001-hand.png" "$pictures/hand-strip"
cp "$rec/000018-table.png" "$pictures/table-strip"
convert "$root/resources/rank_07.png" -define png:compression-level=9 PNG24:"$pictures/dynamic-codes"
convert "$root/resources/lock_icon.png" -define png:compression-level=0 PNG24:"$pictures/stored"
convert "$root/resources/form_icon.png" -interlace PNG PNG24:"$pictures/interlaced"
# The image data in IDAT chunks of 64 bytes, as encoders that write small
# chunks do: the reader joins them before it unpacks.
python3 - "$root/resources/lock_icon.png" "$pictures/split-image-data" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
chunks, at = [], 8
while at < len(data):
    (length,) = struct.unpack(">I", data[at:at + 4])
    chunks.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
    at += 12 + length
def chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)
stream = b"".join(body for kind, body in chunks if kind == b"IDAT")
out = data[:8] + chunk(*chunks[0])
out += b"".join(chunk(b"IDAT", stream[i:i + 64]) for i in range(0, len(stream), 64))
out += chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(out)
PY

folders="$here/corpus/replay_folder"
mkdir -p "$folders"
# seed NAME INDEX-TEXT FILE...
seed() {
  local name="$1" index="$2"
  shift 2
  {
    printf '%s' "$index"
    for file; do
      printf '\n=== %s\n' "$file"
      cat "$rec/$file"
    done
  } >"$folders/$name"
}
head="quorva-replay 1
13 screen 1366 768
"
seed round-start "$(sed -n 1,6p "$rec/index.txt")
" 000001-hand.png 000002-hand.png
seed hand-and-table "${head}126 window 1 306 42 1060 725
3465 picture 1 000017-hand.png 90 525
$(sed -n 19p "$rec/index.txt")
3624 picture 1 000018-table.png 67 266
4000 end
" 000017-hand.png 000018-table.png
seed other-windows "${head}126 window 1 306 42 1060 725
44930 picture 1 000052-hand.png 90 525
$(sed -n 71,74p "$rec/index.txt")
$(sed -n 92,94p "$rec/index.txt")
" 000052-hand.png 000053-hand.png
seed every-kind "${head}# a comment, and a blank line

126 window 1 306 42 1060 725
127 picture 1 000001-hand.png 90 525
5000 none
5100 window 2 532 247 834 521
5200 gone 2
5300 window 1 306 42 1060 725
5400 picture 1 000018-table.png 67 266
5500 stop size limit of 200 MB reached
5600 end
" 000001-hand.png 000018-table.png

# corpus/replay_player/: the same folders, played, and some that the
# player's costs are about: long idle gaps with changes in them, one file
# listed many times at one place and at others, a large picture at many
# places on a large window that is then resized.
players="$here/corpus/replay_player"
mkdir -p "$players"
cp "$folders"/* "$players/"
big="$(mktemp -d)"
trap 'rm -rf "$big"' EXIT
convert -size 384x384 xc:black -define png:compression-level=9 PNG24:"$big/big.png"
# player_seed NAME INDEX-TEXT FILE... (a FILE with a slash is taken as it is)
player_seed() {
  local name="$1" index="$2"
  shift 2
  {
    printf '%s' "$index"
    for file; do
      if [[ "$file" == */* ]]; then
        printf '\n=== %s\n' "$(basename "$file")"
        cat "$file"
      else
        printf '\n=== %s\n' "$file"
        cat "$rec/$file"
      fi
    done
  } >"$players/$name"
}
player_seed idle-gaps "${head}126 window 1 306 42 1060 725
3465 picture 1 000017-hand.png 90 525
3600000 window 1 316 42 1070 725
3600000 picture 1 000018-table.png 67 266
7200000 none
7203000 window 1 306 42 1060 725
900000000 end
" 000017-hand.png 000018-table.png
player_seed same-places "${head}126 window 1 306 42 1060 725
$(for t in $(seq 200 100 1500); do echo "$t picture 1 000017-hand.png 90 525"; done)
1600 picture 1 000017-hand.png 91 525
1700 picture 1 000017-hand.png 89 526
1750 picture 1 000017-hand.png 90 525
4000 end
" 000017-hand.png
player_seed big-places "${head}20 window 2 0 0 1500 1400
$(for i in $(seq 0 9); do echo "$((i * 10 + 20)) picture 2 big.png $((i * 101)) $((i * 99))"; done)
200 window 1 306 42 1060 725
300 picture 1 000017-hand.png 90 525
400 window 2 0 0 1400 1400
500 picture 2 big.png 1 2
3000 end
" "$big/big.png" 000017-hand.png
