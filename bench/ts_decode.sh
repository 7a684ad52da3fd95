#!/usr/bin/env bash
# Decodes synthetic broadcasts of the exchange pages (kevro-teletext-encode) with
# `kevro-teletext --ts`, by default on a clock 600 times faster than real time for streams of
# 1, 5 and 10 minutes: reports the largest resident memory of each run (flat when it does not
# grow with the stream's length), the resident memory sampled along the run, and the CPU time
# per second of stream.
# Usage: bench/ts_decode.sh [BUILD_DIR]
#   KEVRO_TS_SPEED=1 KEVRO_TS_MINUTES=10 bench/ts_decode.sh   (10 minutes at broadcast rate)
#   KEVRO_TS_SAMPLE=SECONDS  how often the resident memory is sampled (default 1)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
decoder="$build/tools/teletext/kevro-teletext"
encoder="$build/tools/teletext/kevro-teletext-encode"
for p in "$decoder" "$encoder"; do
  [ -x "$p" ] || { echo "no program at $p (build first)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs GNU time (Debian package: time)" >&2; exit 1; }
command -v dbus-run-session >/dev/null || { echo "needs dbus-run-session (package dbus)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
speed="${KEVRO_TS_SPEED:-600}"
sample="${KEVRO_TS_SAMPLE:-1}"
for minutes in ${KEVRO_TS_MINUTES:-1 5 10}; do
  stream="$work/$minutes.ts"
  "$encoder" --seed 7 --date 2024-03-13 --clock 10:00:00 --minutes "$minutes" "$stream"
  # Quits a little after the stream's end on its own clock.
  quit=$(date -u -d "@$((10 * 3600 + minutes * 60 + 30))" +%H:%M:%S)
  : >"$work/rss.txt"
  # The decoder under GNU time, its resident memory read from /proc while it runs.
  dbus-run-session -- bash -c '
    out=$1 samples=$2 every=$3; shift 3
    /usr/bin/time -f "%U %S %M" -o "$out" "$@" >/dev/null &
    timer=$!
    while kill -0 "$timer" 2>/dev/null; do
      child=$(ps -o pid= --ppid "$timer" | head -n1 | tr -d " ")
      [ -n "$child" ] && awk "/VmRSS/ { print \$2 }" "/proc/$child/status" 2>/dev/null >>"$samples"
      sleep "$every"
    done
    wait "$timer"' _ "$work/time.txt" "$work/rss.txt" "$sample" \
    "$decoder" --ts "$stream" --date 2024-03-13 --clock 10:00:00 --speed "$speed" \
    --quit-at "$quit" 2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
  read -r user sys rss <"$work/time.txt"
  size=$(($(stat -c %s "$stream") / 1024 / 1024))
  awk -v m="$minutes" -v mb="$size" -v rss="$rss" -v u="$user" -v s="$sys" 'BEGIN {
    printf "%2d min stream (%3d MB): max RSS %6d kB  CPU %6.2f s  %.3f ms CPU per second of stream\n",
      m, mb, rss, u + s, (u + s) * 1000 / (m * 60) }'
  # Resident memory at each tenth of the run, to see it stay flat.
  awk '{ v[NR] = $1 } END { if (NR < 2) exit; printf "   RSS along the run (kB):";
    for (k = 0; k <= 10; ++k) { i = 1 + int((NR - 1) * k / 10); printf " %d", v[i] } print "" }' \
    "$work/rss.txt"
done
