#!/usr/bin/env bash
# ./play --web [--host ADDRESS] [--port N] [--scores]: builds the page (the web preset) and serves it.
# Prints the address, and a QR code of it when qrencode is installed, so a phone can open it.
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
pk_install_packages "${PK_WEB_PACKAGES[@]}"
pk_build web plonkit_web >/dev/null
shown=$host
# Listening on every interface: show the address a phone on the same network would use.
if [ "$host" = 0.0.0.0 ] || [ "$host" = "::" ]; then
  shown=$(hostname -I 2>/dev/null | awk '{print $1}')
  shown=${shown:-127.0.0.1}
fi
address="http://$shown:$port/"
if [ "$scores" = yes ]; then
  pk_build release plonkit plonkit-scores >/dev/null
  log=$(mktemp)
  build/release/scores/plonkit-scores --listen "$host:0" --page "${address}index.html" >"$log" &
  service=$!
  trap 'kill $service 2>/dev/null; rm -f "$log"' EXIT
  until grep -q "listening on" "$log"; do
    kill -0 $service 2>/dev/null || { echo "play --web: the score service did not start" >&2; exit 1; }
    sleep 0.1
  done
  service_port=$(sed -n 's/.*listening on [^ ]*:\([0-9]*\).*/\1/p' "$log" | head -1)
  echo "The score service's leaderboards are at http://$shown:$service_port/"
  address="${address}?scores=http://$shown:$service_port"
fi
echo "Plonkit! is served at $address (Ctrl-C stops it)"
if [ "$shown" != 127.0.0.1 ] && [ "$shown" != localhost ]; then
  echo "Browsers install and play offline only from https or 127.0.0.1; over the network the game plays, online."
fi
if command -v qrencode >/dev/null; then qrencode -t ANSIUTF8 "$address"; fi
# Not exec'd: the trap stops the score service when the server ends.
/usr/bin/python3 -m http.server "$port" --bind "$host" --directory build/web/page
