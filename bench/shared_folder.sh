#!/bin/sh
# Many headless races at once in one data folder, as several game instances would
# run them: counts crashes (killed by a signal), races whose result wasn't stored,
# and checks the balance against the rewards reported, and the folder's size.
# Usage: bench/shared_folder.sh WRECKLINE RACES JOBS [DATA_DIR]
set -eu
exe=$1 races=$2 jobs=$3
data=${4:-$(mktemp -d)}
out=$(mktemp -d)
mkdir -p "$data"
"$exe" --headless --scene Boot --frames 1 --data-dir "$data" 2>/dev/null
start=$(sqlite3 "$data/GameDB.sqlite" 'SELECT Credits FROM users')
before=$(sqlite3 "$data/GameDB.sqlite" 'SELECT count(*) FROM results')
t0=$(date +%s)
seq 1 "$races" | xargs -P "$jobs" -I{} sh -c '
    track=$(( {} % 2 + 1 ))
    "$0" --headless --race $track --autopilot --json --seed {} --data-dir "$1" >"$2/{}.json" 2>"$2/{}.err"
    echo $? >"$2/{}.code"' "$exe" "$data" "$out"
t1=$(date +%s)
crashes=0 failed=0 stored=0 rewards=0
for i in $(seq 1 "$races"); do
    code=$(cat "$out/$i.code")
    [ "$code" -ge 128 ] && crashes=$((crashes + 1))
    [ "$code" -ne 0 ] && failed=$((failed + 1))
    if grep -q '"stored":true' "$out/$i.json"; then
        stored=$((stored + 1))
        rewards=$((rewards + $(sed 's/.*"reward":\([-0-9]*\).*/\1/' "$out/$i.json")))
    fi
done
complete=$(cat "$out"/*.json | grep -c '"outcome":"complete"' || true)
balance=$(sqlite3 "$data/GameDB.sqlite" 'SELECT Credits FROM users')
rows=$(( $(sqlite3 "$data/GameDB.sqlite" 'SELECT count(*) FROM results') - before ))
echo "races $races, jobs $jobs, $((t1 - t0)) s"
echo "crashes $crashes, non-zero exits $failed, complete $complete, stored $stored, rows added $rows"
echo "balance $balance, expected $((start + rewards)) (start $start + rewards $rewards)"
echo "integrity $(sqlite3 "$data/GameDB.sqlite" 'PRAGMA integrity_check')"
echo "data folder $(du -sk "$data" | cut -f1) KB"
# Rows: every stored result, less what the start-up trim (best 100 per track) removed.
test "$crashes" -eq 0 && test "$failed" -eq 0 && test "$stored" -eq "$complete" && test "$rows" -le "$stored" &&
    test "$balance" -eq $((start + rewards))
