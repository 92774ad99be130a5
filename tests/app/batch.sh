#!/bin/sh
# Batches of headless races in one process: each line is the line a single run with
# that seed gives on a fresh data folder, in the order asked for; bad batch files
# are refused with the line named.
# Usage: batch.sh WRECKLINE WORK_DIR
set -eu
exe=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"

single() {  # the JSON line of one race on a fresh data folder
    dir=$(mktemp -d "$work/single.XXXXXX")
    "$exe" --headless --json --data-dir "$dir" "$@"
}

# --races N: seeds S, S+1, ...
"$exe" --headless --race 2 --opponents 3 --autopilot --seed 7 --races 3 --jobs 2 --data-dir d >races.json
test "$(wc -l <races.json)" -eq 3
for i in 0 1 2; do
    single --race 2 --opponents 3 --autopilot --seed $((7 + i)) >one.json
    sed -n "$((i + 1))p" races.json | cmp - one.json
done

# --batch FILE: tracks, cars, drivers and seeds mixed; comments and blank lines skipped.
cat >races.txt <<'LINES'
# track, car, opponents, driver, seed
--race 1 --opponents 2 --autopilot --driver novice --seed 3

--race "Quarry Run" --car 1 --opponents 1 --autopilot --seed 4
--race 4 --opponents 0 --seed 5
LINES
"$exe" --headless --batch races.txt --data-dir d >batch.json
test "$(wc -l <batch.json)" -eq 3
single --race 1 --opponents 2 --autopilot --driver novice --seed 3 | cmp - "$(sed -n 1p batch.json >l1; echo l1)"
single --race "Quarry Run" --car 1 --opponents 1 --autopilot --seed 4 | cmp - "$(sed -n 2p batch.json >l2; echo l2)"
single --race 4 --opponents 0 --seed 5 | cmp - "$(sed -n 3p batch.json >l3; echo l3)"

# A flag that is not a race's, or a track that isn't there: exit 2, the line named.
printf -- '--race 1 --autopilot\n--race 2 --frames 9\n' >bad.txt
if "$exe" --headless --batch bad.txt --data-dir d >out.txt 2>err.txt; then exit 1; else test $? -eq 2; fi
grep -q 'bad.txt line 2: --frames is not a race flag' err.txt
test ! -s out.txt
printf -- '--race Nowhere\n' >bad.txt
if "$exe" --headless --batch bad.txt --data-dir d >out.txt 2>err.txt; then exit 1; else test $? -eq 2; fi
grep -q "bad.txt line 1: no track 'Nowhere'" err.txt
