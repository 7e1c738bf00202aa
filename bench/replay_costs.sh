#!/usr/bin/env bash
# What replaying hostile or huge folders costs: makes the folders below in
# DIR (a fresh temporary folder unless given) and runs the replay tool on
# each under /usr/bin/time -v, printing its exit status, wall time and peak
# memory. The folders:
#   idle-empty      78 bytes: a screen, a window and an end line at 1e9 ms
#   idle-table      the same with a table-sized window under the centre,
#                   where every fast tick waits 100 ms for a deal
#   places-100k     one 3 KB hand strip at 100,000 places on one window
#   big-1000        one 4096 x 4096 picture (49 KB) at 1,000 places
#   same-100k       the hand strip listed 100,000 times at one place
#   big-many-1mb    1 MB: 16 different 4096 x 4096 pictures, each shown on
#                   a window of its own that no look reads
#   read-1mb        1 MB: hand strips at shifted places over the table
#                   window's hand strip, a line every 100 ms, so that every
#                   look repaints a part of it
#   changes-1mb     1 MB: a line every 700 ms that moves the table window,
#                   and the hand strip shown at each move
#   gaps-1mb        1 MB: changes spread over 1e9 ms, a line every 36 s
#   windows-1mb     1 MB: a window more every 100 ms up to the 1,000 that
#                   may exist at once, then each of them moved in turn, all
#                   small, in front of the table and away from the centre
#   lines-1mb       1 MB of the shortest line, "1 none"
#
#   bench/replay_costs.sh [REPLAY-EXE [DIR]]
# REPLAY-EXE defaults to build/release/replay/replay. Needs python3 and
# ImageMagick's convert (for the 4096 x 4096 pictures).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build/release/replay/replay}"
dir="${2:-$(mktemp -d /tmp/qv-replay-costs.XXXXXX)}"
strip="$root/tests/data/replay/wine-round/000001-hand.png"
mkdir -p "$dir"

if [ ! -f "$dir/.made" ]; then
  convert -size 4096x4096 xc:black -define png:compression-level=9 PNG24:"$dir/big.png"
  for i in $(seq 1 16); do
    convert -size 4096x4096 "xc:rgb($i,$((i * 7 % 256)),9)" -define png:compression-level=9 \
      PNG24:"$dir/big-$i.png"
  done
  python3 - "$dir" "$strip" <<'PY'
import os, shutil, sys
out, strip = sys.argv[1], sys.argv[2]
head = "quorva-replay 1\n0 screen 1366 768\n"
table = "0 window 1 306 42 1060 725\n"

def folder(name, lines, files=()):
    d = os.path.join(out, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "index.txt"), "w") as f:
        f.write(head + "".join(lines))
    for src, dst in files:
        shutil.copyfile(src, os.path.join(d, dst))

big = os.path.join(out, "big.png")
folder("idle-empty", ["0 window 1 0 0 300 300\n", "1000000000 end\n"])
folder("idle-table", [table, "1000000000 end\n"])
folder("places-100k",
       ["0 window 1 0 0 16384 16384\n"] +
       ["%d picture 1 strip.png %d %d\n" % (i, (i * 37) % 15700, (i * 53) % 16200)
        for i in range(100000)] + ["100000 end\n"],
       [(strip, "strip.png")])
folder("big-1000",
       ["0 window 1 0 0 16384 16384\n"] +
       ["%d picture 1 big.png %d %d\n" % (i, (i * 37) % 12288, (i * 53) % 12288)
        for i in range(1000)] + ["1000 end\n"],
       [(big, "big.png")])
folder("same-100k",
       [table] + ["%d picture 1 strip.png 90 525\n" % i for i in range(100000)] +
       ["100000 end\n"],
       [(strip, "strip.png")])
lines = []
for i in range(1, 17):
    lines.append("0 window %d 0 0 4096 4096\n" % (i + 1))
    lines.append("0 picture %d big-%d.png 0 0\n" % (i + 1, i))
lines += [table, "100 picture 1 strip.png 90 525\n", "60000 end\n"]
folder("big-many-1mb", lines,
       [(os.path.join(out, "big-%d.png" % i), "big-%d.png" % i) for i in range(1, 17)] +
       [(strip, "strip.png")])

def fill(lines, make, size=1000000):
    n = 0
    total = len(head) + sum(len(l) for l in lines)
    while True:
        line = make(n)
        if total + len(line) + 20 > size:
            return lines, n
        lines.append(line)
        total += len(line)
        n += 1

lines, n = fill([table],
                lambda i: "%d picture 1 strip.png %d %d\n" % (100 * (i + 1), 2 + i % 100, 500 + (i * 7) % 30))
folder("read-1mb", lines + ["%d end\n" % (100 * (n + 1))], [(strip, "strip.png")])
lines, n = fill([], lambda i: "%d window 1 %d 42 %d 725\n%d picture 1 strip.png 90 525\n" %
                (700 * i, 300 + i % 11, 1054 + i % 11, 700 * i))
folder("changes-1mb", lines + ["%d end\n" % (700 * n)], [(strip, "strip.png")])
lines, n = fill([table], lambda i: "%d picture 1 strip.png %d 525\n" % (36000 * (i + 1), 88 + i % 5))
folder("gaps-1mb", lines + ["%d end\n" % (36000 * (n + 1))], [(strip, "strip.png")])
lines, n = fill([table, "0 picture 1 strip.png 90 525\n"],
                lambda i: "%d window %d %d 0 %d 20\n" % (100 * (i + 1), i % 999 + 2, i % 600, i % 600 + 20))
folder("windows-1mb", lines + ["%d end\n" % (100 * (n + 2))], [(strip, "strip.png")])
lines, n = fill([], lambda i: "1 none\n")
folder("lines-1mb", lines + ["2 end\n"])
PY
  touch "$dir/.made"
fi

printf '%-14s %9s %5s %9s %10s\n' folder size exit seconds "peak MB"
for name in idle-empty idle-table places-100k big-1000 same-100k big-many-1mb read-1mb \
  changes-1mb gaps-1mb windows-1mb lines-1mb; do
  size=$(find "$dir/$name" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
  set +e
  /usr/bin/time -v -o "$dir/$name.time" timeout "${QV_COST_TIMEOUT:-600}" "$exe" "$dir/$name" \
    >"$dir/$name.out" 2>"$dir/$name.err"
  status=$?
  set -e
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$dir/$name.time")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dir/$name.time")
  seconds=$(awk -v t="$wall" 'BEGIN { n = split(t, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; printf "%.2f", s }')
  printf '%-14s %9s %5s %9s %10.1f  %s\n' "$name" "$size" "$status" "$seconds" \
    "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$(head -c 150 "$dir/$name.err" | head -1)"
done
echo "folders in $dir"
