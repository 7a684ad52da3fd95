#!/usr/bin/env bash
# What the spreadsheet feeds cost. First a demo morning (09:00 to 12:00) on the event clock,
# once without a feed and once with the whole-grid feed on from 09:15 (in-process
# spreadsheet stand-in): wall and CPU time of both, the sends and the size of one block.
# With --bus, then half an hour at 20 times real speed over a private session bus with the
# decoder and kevro-sheets as separate processes: the list feed from 09:12, the whole-grid
# feed from 09:26, counted in kevro-sheets' own output.
# Usage: bench/sheets_feeds.sh [BUILD_DIR] [--bus]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
program="$build/src/app/kevro"
[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (Debian package: time)" >&2; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export QT_QPA_PLATFORM=offscreen

morning() { # NAME [CLICKS...]
  local name="$1"; shift
  /usr/bin/time -f '%e %U' -o "$data/$name.time" "$program" --headless --demo --speed max \
    --date 2024-03-13 --clock 09:00:00 --start --until 12:00:00 --data-dir "$data/$name" \
    "$@" >"$data/$name.log"
  read -r wall user <"$data/$name.time"
  printf '%-10s wall %6s s  user CPU %6s s' "$name" "$wall" "$user"
}
morning no-feed
echo
morning whole-grid --click Command2@09:15:00 --click Command2@09:15:01
sends=$(grep -c 'Dati Excel salvati' "$data/whole-grid.log" || true)
block=$(grep 'Dati Excel salvati' "$data/whole-grid.log" | tail -1 | awk '{print $NF}')
printf '  sends %d, %s characters each, file %d bytes\n' "$sends" "$block" \
  "$(stat -c %s "$data/whole-grid/sheets/dazorez.aza.xlsx")"

[ "${2:-}" = "--bus" ] || exit 0
sheets="$build/tools/sheets/kevro-sheets"
decoder="$build/tools/teletext/kevro-teletext"
mkdir -p "$data/bus"
# Portfolio 0 (and 1, the one on show): two securities of the seed-7 market, an empty entry
# between them.
printf '>3728\r\nALRLARI******************\r\n******************\r\nANNCONI******************\r\n' \
  | tee "$data/bus/Divezu0.cfg" >"$data/bus/Divezu1.cfg"
cat >"$data/bus.sh" <<EOF
set -e
"$decoder" --simulate --seed 7 --date 2024-03-13 --clock 09:10:00 --speed 20 >/dev/null 2>&1 &
decoder=\$!
"$sheets" --folder "$data/sheets" --open Divezu0.xls --open dazorez.aza --verbose \
  >"$data/sheets.log" &
sheets=\$!
sleep 2
"$program" --headless --data-dir "$data/bus" --date 2024-03-13 --clock 09:10:00 --speed 20 \
  --start --until 09:40:00 --click Command2@09:12:00 --click Command2@09:26:00 >"$data/bus.log"
kill -TERM \$sheets; wait \$sheets
kill -TERM \$decoder; wait \$decoder || true
EOF
dbus-run-session -- bash "$data/bus.sh" 2>/dev/null
printf 'bus run: list sends %d, whole-grid sends %d, file saves %d, cycles %d\n' \
  "$(grep -c '^poke Divezu0' "$data/sheets.log" || true)" \
  "$(grep -c '^poke dazorez' "$data/sheets.log" || true)" \
  "$(grep -c '^saved' "$data/sheets.log" || true)" \
  "$(grep -c '\[status\] Salvati' "$data/bus.log" || true)"
