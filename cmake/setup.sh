# Shared by ./play and ./test: installs missing Debian packages, then configures and builds a preset.
# Usage: source cmake/setup.sh; pk_install_packages [EXTRA...]; pk_build PRESET [TARGET...];
# pk_ctest PRESET [CTEST ARGS...]

# xvfb and openbox: the window tests' own X server and a real window manager on it; libx11-dev
# lets them read back what that server shows. The score service (plonkit-scores) builds on
# cpp-httplib, nlohmann-json, libpqxx and SQLite.
PK_PACKAGES=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev zlib1g-dev
             libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev openjdk-17-jdk-headless
             xvfb openbox libx11-dev
             libcpp-httplib-dev nlohmann-json3-dev libpqxx-dev libsqlite3-dev libssl-dev)
# What only ./test needs: the score service's tests start a throwaway PostgreSQL 15 cluster and
# drive the service from Python.
PK_TEST_PACKAGES=(postgresql-15 python3)
# The fuzz build's compiler and its libFuzzer and sanitizer runtimes (./test fuzz).
PK_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# The browser build and its tests (about 1.3 GB), installed only by ./play --web and ./test web:
# emscripten, Chromium and its DevTools client, stb_image, dpkg-source (expat and zlib for wasm
# come from Debian's source packages) and Pillow (the screenshot comparison).
PK_WEB_PACKAGES=(emscripten chromium python3-websocket python3-pil libstb-dev dpkg-dev)

# What only .ci/run's gates need: pk_install_packages "${PK_CI_PACKAGES[@]}". The window benchmark
# (tools/bench-states) needs a display, a window manager and a way to minimise the window.
PK_CI_PACKAGES=(clang-format clang-tidy python3-pil fonts-dejavu-core fonts-dejavu-extra xvfb openbox xdotool)

# Installs PK_PACKAGES and any extra package named, each only when missing.
pk_install_packages() {
  local missing=()
  for p in "${PK_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

pk_build() {
  local preset=$1; shift
  local dir="build/$preset"
  # Debian's emscripten runs its optimiser under node, which must find Debian's acorn.
  if [ "$preset" = web ]; then export NODE_PATH=/usr/share/nodejs; fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}

# Runs a preset's tests, its output shaped for a 100-column terminal, then names the skipped tests
# and why; returns ctest's status.
pk_ctest() {
  local preset=$1; shift
  local here status=0
  here=$(dirname "${BASH_SOURCE[0]}")
  local -
  set -o pipefail
  # A run that runs nothing (-N) leaves no log: the previous run's skips are not this one's.
  local log="build/$preset/Testing/Temporary/LastTest.log"
  rm -f "$log"
  ctest --preset "$preset" -j "$(nproc)" "$@" | awk -f "$here/test/shape-output.awk" || status=$?
  [ -f "$log" ] && awk -f "$here/test/skip-reasons.awk" "$log"
  return "$status"
}
