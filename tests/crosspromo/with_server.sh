#!/usr/bin/env bash
# Plays a script headless with the reference cross-promotion server running beside the game
# on a free loopback port, as a player would run the two, and checks that a store page was
# opened.   with_server.sh SERVER GAME SCRIPT WORK_DIR
set -euo pipefail
server=$1 game=$2 script=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
"$server" --port 0 > "$work/server.out" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do grep -q "serving" "$work/server.out" && break; sleep 0.05; done
address=$(sed -n 's/.* on \(http:[^ ]*\)$/\1/p' "$work/server.out")
[ -n "$address" ] || { echo "the server did not start"; cat "$work/server.out"; exit 1; }
printf '{ "crosspromoHelper": { "Api": "%s" } }\n' "$address" > "$work/config.json"
"$game" --headless --config "$work/config.json" --script "$script" --data-dir "$work/data" \
  --events "$work/events.jsonl"
grep -q '"type":"open_url"' "$work/events.jsonl" || { echo "no store page was opened"; exit 1; }
