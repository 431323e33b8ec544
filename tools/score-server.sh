#!/usr/bin/env bash
# Tries the score table on this machine: a private PostgreSQL cluster in a folder of its own
# (its socket in that folder, no TCP), the schema, the server on 127.0.0.1 and two workers.
# Prints the address it serves; Ctrl-C stops them all and the cluster. The folder is kept (its
# logs, and the cluster for the next start with SCORES_FOLDER=that folder).
# Usage: bash tools/score-server.sh [PORT]   (8642 when none)
# Run as root, everything runs as the postgres system user (PostgreSQL and the server refuse
# root); SCORES_USER names another.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8642}
case "$port" in
  '' | *[!0-9]*) echo "score-server.sh: the port is a number, not '$port'" >&2; exit 2 ;;
esac
bash "$top/tools/lib/install-deps.sh" server >/dev/null

as_user=()
if [ "$(id -u)" = 0 ]; then
  user=${SCORES_USER:-postgres}
  as_user=(setpriv "--reuid=$user" "--regid=$(id -g "$user")" --init-groups --)
fi
build=$top/build-scores
echo "== building puchimeran-scores (Release) in build-scores/"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPUCHIMERAN_TESTS=OFF \
  -DPUCHIMERAN_BENCH=OFF >/dev/null
cmake --build "$build" --target puchimeran-scores -j "$(nproc)" >/dev/null
scores=$build/server/puchimeran-scores
[ -x "$scores" ] || { echo "score-server.sh: puchimeran-scores was not built (see cmake's output)" >&2; exit 1; }

folder=${SCORES_FOLDER:-$(mktemp -d "${TMPDIR:-/tmp}/puchimeran-scores.XXXXXX")}
mkdir -p "$folder"
[ ${#as_user[@]} -eq 0 ] || chown "$user" "$folder"
pg=/usr/lib/postgresql/15/bin
if [ ! -d "$folder/db" ]; then
  "${as_user[@]}" "$pg/initdb" -D "$folder/db" -A trust -U scores >"$folder/initdb.log"
fi
"${as_user[@]}" "$pg/pg_ctl" -D "$folder/db" -o "-k $folder -c listen_addresses=''" \
  -l "$folder/postgres.log" -w start >/dev/null
database="host=$folder user=scores dbname=postgres"

pids=()
stop() {
  trap - INT TERM EXIT
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  "${as_user[@]}" "$pg/pg_ctl" -D "$folder/db" -w stop >/dev/null || true
  echo "== stopped; the logs and the cluster are in $folder"
}
trap stop INT TERM EXIT

"${as_user[@]}" "$scores" schema --database "$database"
# The workers and the server write nothing but their logs here: the game's code they link
# opens its own two log files in the working folder, which is this folder.
cd "$folder"
for n in 1 2; do
  "${as_user[@]}" "$scores" verify-worker --database "$database" >>"$folder/worker-$n.log" 2>&1 &
  pids+=($!)
done
"${as_user[@]}" "$scores" serve --database "$database" --host 127.0.0.1 --port "$port" \
  --game-page / --public-base / >>"$folder/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  grep -q "serving" "$folder/server.log" 2>/dev/null && break
  kill -0 "${pids[-1]}" 2>/dev/null || { cat "$folder/server.log" >&2; exit 1; }
  sleep 0.1
done
echo "== the score table: http://127.0.0.1:$port/"
echo "   the cluster, its socket and the logs: $folder (two workers: worker-1.log, worker-2.log)"
echo "   send a game: curl -F replay=@GAME.replay -F name=NAME http://127.0.0.1:$port/api/games"
echo "   Ctrl-C stops them all"
wait "${pids[-1]}"
