#!/bin/sh
# Headless runs of the Boot scene on a fresh data folder.
# Usage: boot_cli.sh place|corrupt WRECKLINE ASSET_DIR WORK_DIR
set -eu
mode=$1 exe=$2 assets=$3 work=$4
data="$work/data"
rm -rf "$work"
mkdir -p "$work"
boot() { "$exe" --headless --scene Boot --frames 1 --data-dir "$data" 2>"$work/stderr"; }

case "$mode" in
place)
    # An empty data folder gets a copy of the packaged database.
    boot
    cmp "$data/GameDB.sqlite" "$assets/GameDB.sqlite"
    # A later start keeps that copy, and trims a track to its best 100 results.
    sqlite3 "$data/GameDB.sqlite" "UPDATE users SET Credits = 4242;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 103)
        INSERT INTO results (UserId, TrackId, CarId, TimeRemaining, Health, DestroyedCars)
        SELECT 1, 1, 1, i, 50, 0 FROM n;"
    boot
    test "$(sqlite3 "$data/GameDB.sqlite" 'SELECT Credits FROM users')" = 4242
    test "$(sqlite3 "$data/GameDB.sqlite" 'SELECT count(*) FROM results WHERE TrackId = 1')" = 100
    test "$(sqlite3 "$data/GameDB.sqlite" 'SELECT min(TimeRemaining) FROM results')" = 4
    ;;
corrupt)
    # A file that is not a database is kept aside, named in the log, and a fresh
    # copy of the packaged one takes its place.
    mkdir -p "$data"
    head -c 8192 /dev/zero | tr '\0' 'x' >"$data/GameDB.sqlite"
    cp "$data/GameDB.sqlite" "$work/before"
    boot
    grep -F "$data/GameDB.sqlite is not a readable SQLite database" "$work/stderr"
    grep -F "The old file is kept as $data/GameDB.sqlite.damaged-" "$work/stderr"
    cmp "$data"/GameDB.sqlite.damaged-* "$work/before"
    test "$(sqlite3 "$data/GameDB.sqlite" 'SELECT Credits FROM users')" = \
        "$(sqlite3 "$assets/GameDB.sqlite" 'SELECT Credits FROM users')"
    ;;
*)
    echo "boot_cli.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
