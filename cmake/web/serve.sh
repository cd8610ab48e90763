#!/usr/bin/env bash
# ./play --web [--host ADDRESS] [--port N] [--scores]: builds the page (the web preset) and serves it.
# Prints one line a step and the address, with a QR code of it when qrencode is installed, so a
# phone can open it; the build's output goes to build/web-build.log. A taken port: one line, exit 2.
# --scores starts a local score service beside it (SQLite in the data directory) on a free port of
# the same host, and the printed address sends the page's games there.
set -euo pipefail
cd "$(dirname "$0")/../.."
source cmake/setup.sh
host=127.0.0.1
port=8080
scores=no
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host=${2:?--host needs an address}; shift 2;;
    --host=*) host=${1#--host=}; shift;;
    --port) port=${2:?--port needs a number}; shift 2;;
    --port=*) port=${1#--port=}; shift;;
    --scores) scores=yes; shift;;
    *) echo "play --web: unknown option '$1' (--host ADDRESS, --port N, --scores)" >&2; exit 2;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "play --web: --port wants a number, not '$port'" >&2; exit 2;; esac
# A taken port is found before the build, not after it.
/usr/bin/python3 -B cmake/web/serve.py --check --host "$host" --port "$port" || exit 2
pk_install_packages "${PK_WEB_PACKAGES[@]}"
# Third-party warnings stay in the log; the build's own errors are shown in full.
log=build/web-build.log
mkdir -p build
echo "building the page (emscripten; the first build takes a few minutes, log in $log)…"
build_page() { pk_build web plonkit_page >"$log" 2>&1; }
# A build folder configured before the page had a target of its own is configured again, once.
if ! build_page && ! { grep -q "No rule to make target 'plonkit_page'" "$log" && NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null 2>&1 && build_page; }; then
  grep -v -E '^\[ *[0-9]+%\] |^(Scanning|Consolidate compiler generated) ' "$log" >&2 || true
  echo "play --web: the build failed (the whole log is $log)" >&2
  exit 1
fi
shown=$host
# Listening on every interface: show the address a phone on the same network would use.
if [ "$host" = 0.0.0.0 ] || [ "$host" = "::" ]; then
  shown=$(hostname -I 2>/dev/null | awk '{print $1}')
  shown=${shown:-127.0.0.1}
fi
address="http://$shown:$port/"
if [ "$scores" = yes ]; then
  pk_build release plonkit plonkit-scores >/dev/null
  service_log=$(mktemp)
  build/release/scores/plonkit-scores --listen "$host:0" --page "${address}index.html" >"$service_log" &
  service=$!
  trap 'kill $service 2>/dev/null; rm -f "$service_log"' EXIT
  until grep -q "listening on" "$service_log"; do
    kill -0 $service 2>/dev/null || { echo "play --web: the score service did not start" >&2; exit 1; }
    sleep 0.1
  done
  service_port=$(sed -n 's/.*listening on [^ ]*:\([0-9]*\).*/\1/p' "$service_log" | head -1)
  echo "The score service's leaderboards are at http://$shown:$service_port/"
  address="${address}?scores=http://$shown:$service_port"
fi
echo "Plonkit! is served at $address (Ctrl-C stops it)"
if [ "$shown" != 127.0.0.1 ] && [ "$shown" != localhost ]; then
  echo "Browsers install and play offline only from https or 127.0.0.1; over the network the game plays, online."
fi
if command -v qrencode >/dev/null; then qrencode -t ANSIUTF8 "$address"; fi
# Not exec'd: the trap stops the score service when the server ends.
/usr/bin/python3 -B cmake/web/serve.py --host "$host" --port "$port" --directory build/web/page
