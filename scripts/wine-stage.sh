# The stage for the Windows program under Wine, shared by scripts/e2e and
# scripts/soak: a virtual X screen of 1366 x 768 and a fresh Wine prefix
# with a desktop of the screen's size. Sourced after lib.sh, not run.
#
# Expects WINEPREFIX set; sets DISPLAY and xvfb_pid.

export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installers: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

now_ms() { date +%s%3N; }

# wait_for FILE SECONDS [PID]: until FILE exists; fails at the time-out or
# when PID has ended.
wait_for() {
  local file="$1" limit=$(($(date +%s) + $2)) pid="${3:-}"
  while [ ! -e "$file" ]; do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    if [ "$(date +%s)" -ge "$limit" ]; then return 1; fi
    sleep 0.1
  done
}

# qv_start_xvfb DIR: a screen of its own on the first free display number;
# its number and log go into DIR.
qv_start_xvfb() {
  local dir="$1"
  echo "== X server"
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
  echo "   display $DISPLAY"
}

# qv_fresh_wine_prefix LOG: WINEPREFIX made anew, its output into LOG.
qv_fresh_wine_prefix() {
  local log="$1" start
  echo "== fresh Wine prefix (the first start takes a while)"
  rm -rf "$WINEPREFIX"
  start=$(now_ms)
  wineboot -i >"$log" 2>&1
  wineserver -w
  # A Wine desktop of the screen's size: Wine draws the window frames itself
  # and the programs see a 1366 x 768 primary screen, as on Windows. The
  # caption font falls back to a CJK font for the counter's caption.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >>"$log" 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1366x768 /f >>"$log" 2>&1
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >>"$log" 2>&1
  # The caption buttons' symbol font, where the prefix lacks it.
  if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    cp -n /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  wineserver -w
  echo "   ready in $(($(now_ms) - start)) ms"
}

# qv_start_counter EXE LOG [ARG...]: the counter started as a user would,
# from its own folder; sets counter_pid and counter_start (epoch ms).
# QV_COUNTER_WINEDEBUG, when set, is the counter's WINEDEBUG alone (for a
# profile of what it calls, e.g. "+relay" or "+server"; the trace goes to
# LOG).
qv_start_counter() {
  local exe="$1" log="$2"
  shift 2
  echo "== counter, started as a user would: wine $(basename "$exe")"
  counter_start=$(now_ms)
  (cd "$(dirname "$exe")" && WINEDEBUG="${QV_COUNTER_WINEDEBUG:-$WINEDEBUG}" \
    exec wine "./$(basename "$exe")" "$@") >"$log" 2>&1 &
  counter_pid=$!
}
