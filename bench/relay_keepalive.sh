#!/usr/bin/env bash
# Prints the median time from "CreateView" to load complete of a page of 50 images, straight to the
# server and through tinyproxy (without authentication, so that both runs make the same requests),
# each without a proxy pair (WebKit's own connections, kept alive) and with one (every request
# through the library's relay, one connection per request). Each run is a process of its own.
#   bench/relay_keepalive.sh BUILD_DIR [ROUNDS]
set -uo pipefail
build=${1:?usage: relay_keepalive.sh BUILD_DIR [ROUNDS]}
rounds=${2:-3}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
program="$build/bench/relay_keepalive_bench"
[ -x "$program" ] || { echo "relay_keepalive: $program is missing: build the default preset first" >&2; exit 1; }
command -v tinyproxy >/dev/null || { echo "relay_keepalive: tinyproxy is not installed" >&2; exit 1; }

work=$(mktemp -d)
proxy_pid=
cleanup() { [ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$work/tinyproxy.conf" <<CONF
Port $port
Listen 127.0.0.1
Allow 127.0.0.1
LogFile "$work/tinyproxy.log"
LogLevel Warning
MaxClients 256
Timeout 30
CONF
tinyproxy -d -c "$work/tinyproxy.conf" >/dev/null 2>&1 &
proxy_pid=$!
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done

run() {  # route pair
  local route=$1 pair=$2 proxy=
  [ "$route" = tinyproxy ] && proxy="http://127.0.0.1:$port"
  env -u all_proxy -u ALL_PROXY http_proxy="$proxy" HTTP_PROXY="$proxy" https_proxy="$proxy" HTTPS_PROXY="$proxy" \
    no_proxy= NO_PROXY= "$program" "$pair" "${route}_${pair}" 2>"$work/stderr" || {
    echo "relay_keepalive: $route $pair failed: $(grep -m1 '^failed:' "$work/stderr")" >&2
    return 1
  }
}
for ((round = 1; round <= rounds; ++round)); do
  for route in direct tinyproxy; do
    for pair in nopair pair; do run "$route" "$pair"; done
  done
done | tee "$work/results"
echo "medians over $rounds rounds (ms):"
for key in $(awk '{ print $2 }' "$work/results" | sort -u); do
  awk -v key="$key" '$2 == key { print $3 }' "$work/results" | sort -n |
    awk -v key="$key" '{ v[NR] = $1 } END { printf "  %-45s %s\n", key, v[int((NR + 1) / 2)] }'
done
