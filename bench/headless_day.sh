#!/usr/bin/env bash
# One unattended demo day on the event clock (--speed max), 08:05 to 18:15: reports the wall
# time, the user CPU time and the largest resident memory of the run, and the records written.
# Usage: bench/headless_day.sh [BUILD_DIR] [SEED]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
seed="${2:-1}"
program="$build/src/app/kevro"
[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (Debian package: time)" >&2; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
report="$data/time.txt"
/usr/bin/time -f '%e %U %M' -o "$report" "$program" --headless --demo --speed max \
  --seed "$seed" --date 2024-03-13 --clock 08:05:00 --start --until 18:15:00 \
  --data-dir "$data/day" >/dev/null
read -r wall user rss <"$report"
ticks=$(($(wc -c <"$data/day/Divezu.txt") / 56))
pre=$(($(wc -c <"$data/day/Divezua.txt") / 38))
printf 'wall %s s  user CPU %s s  max RSS %s MB  tick records %d  pre-opening records %d\n' \
  "$wall" "$user" "$((rss / 1024))" "$ticks" "$pre"
