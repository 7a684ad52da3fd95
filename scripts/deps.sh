# Installs the Debian packages the build, the tests and the demo need, when any is missing.
# Sourced by scripts/run and scripts/test.
# dpkg-dev and file: cpack's dpkg-shlibdeps, which finds the libraries the package depends on;
# python3: the tests' .xlsx reader; time and procps: the benchmark scripts.
kevro_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev dbus
  libbenchmark-dev clang-14 libclang-rt-14-dev fonts-dejavu-core
  pkgconf libxlsxwriter-dev libminizip-dev python3 python3-openpyxl time procps libzvbi-dev
  qt6-translations-l10n desktop-file-utils dpkg-dev file)
# Only the tests need these: a headless LibreOffice Calc and the Python UNO bridge that
# kevro-sheets --calc talks through. scripts/run never asks for them.
kevro_test_packages=(libreoffice-calc-nogui python3-uno)

# kevro_install_deps [MORE PACKAGES...]
kevro_install_deps() {
  local missing=()
  for p in "${kevro_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# KEVRO_JOBS sets the parallel jobs of the build and the tests (default: every core).
# kevro_build BUILD_DIR [CMAKE OPTIONS...]; with the array kevro_targets set, builds only those.
kevro_build() {
  local build_dir="$1"; shift
  cmake -S "$kevro_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  local targets=()
  if [ -n "${kevro_targets+set}" ]; then
    for t in "${kevro_targets[@]}"; do targets+=(--target "$t"); done
  fi
  cmake --build "$build_dir" -j"${KEVRO_JOBS:-$(nproc)}" "${targets[@]}"
}
