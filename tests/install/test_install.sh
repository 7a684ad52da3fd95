#!/usr/bin/env bash
# What `cmake --install` and the Debian package put on a machine: the programs, the desktop
# entry (valid), the icon and the help texts; the package installed into a scratch root.
# Usage: test_install.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# dpkg wants ldconfig and start-stop-daemon on the path, also when it is not run as root.
export PATH="$PATH:/usr/sbin:/sbin"

expected=(
  bin/kevro
  bin/kevro-teletext
  share/applications/kevro.desktop
  share/icons/hicolor/32x32/apps/kevro.png
  share/icons/hicolor/scalable/apps/kevro.svg
  share/kevro/zaveza1.txt
  share/kevro/kevrrfaq.txt
  share/kevro/calc_bridge.py
)

fail() { echo "FAIL: $*" >&2; exit 1; }

check_tree() { # ROOT WHAT
  for f in "${expected[@]}"; do
    [ -f "$1/$f" ] || fail "$2 lacks $f"
  done
  desktop-file-validate "$1/share/applications/kevro.desktop" || fail "$2: invalid desktop entry"
  grep -q '^Icon=kevro$' "$1/share/applications/kevro.desktop" || fail "$2: entry without icon"
  "$1/bin/kevro" --help | grep -q -- '--data-dir' || fail "$2: kevro --help"
  "$1/bin/kevro-teletext" --help | grep -q -- '--simulate' || fail "$2: kevro-teletext --help"
  cmp -s "$1/share/kevro/zaveza1.txt" "$source/data/help/zaveza1.txt" || fail "$2: help text"
  [ -x "$1/share/kevro/calc_bridge.py" ] || fail "$2: the LibreOffice bridge is not executable"
}

source="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || {
  cat "$work/install.log"; fail "cmake --install"; }
check_tree "$work/prefix" "cmake --install"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/pkg") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/pkg/kevro_*.deb)"
listing="$(dpkg-deb -c "$deb")"
for f in "${expected[@]}"; do
  grep -q " \./usr/$f\$" <<<"$listing" || fail "the package lacks /usr/$f"
done
# The libraries the programs link, found by dpkg-shlibdeps, and what they start or show.
depends="$(dpkg-deb -f "$deb" Depends)"
for p in libqt6widgets6 libqt6dbus6 libzvbi0 dbus fonts-dejavu-core; do
  grep -qE "(^|, )$p( |,|\$)" <<<"$depends" || fail "the package does not depend on $p: $depends"
done

# Into a scratch root with a dpkg database of its own; the libraries it depends on are the
# build machine's, outside that root.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg --force-not-root --force-depends --force-script-chrootless --root="$root" -i "$deb" \
  >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
dpkg --root="$root" -s kevro | grep -q '^Status: install ok installed' || fail "not installed"
check_tree "$root/usr" "the installed package"
echo "installed and packaged: ${#expected[@]} files checked"
