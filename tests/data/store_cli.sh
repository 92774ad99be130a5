#!/bin/sh
# Headless races whose result meets a database that can't take it: locked by
# another process, briefly busy, read-only, or on a full disk. A result that isn't
# stored is never reported as stored, and the game ends with an exit code, not a crash.
# Usage: store_cli.sh locked|busy|readonly|diskfull WRECKLINE WORK_DIR
# Exit 77 (skipped) when the case needs root (mounts) and isn't run as root.
set -eu
mode=$1 exe=$2 work=$3
data="$work/data"
db="$data/GameDB.sqlite"
holder=""
mounted=""
cleanup() {
    if [ -n "$holder" ]; then kill "$holder" "$(cat "$work/sleeper")" 2>/dev/null || true; fi
    for m in $mounted; do umount "$m" 2>/dev/null || true; done
}
trap cleanup EXIT
for m in $(grep -F " $work" /proc/mounts | cut -d' ' -f2 | sort -r); do umount "$m" || true; done
rm -rf "$work"
mkdir -p "$work"
race() {
    set +e
    "$exe" --headless --race 1 --autopilot --json --data-dir "$data" --log-file "$work/log" >"$work/stdout" 2>"$work/stderr"
    code=$?
    set -e
}
place() { "$exe" --headless --scene Boot --frames 1 --data-dir "$data" --log-file "$work/log" 2>/dev/null; }
need_root() { [ "$(id -u)" -eq 0 ] || { echo "needs root for mounts: skipped"; exit 77; }; }
# Holds the database's write lock from another process for $1 seconds.
hold_lock() {
    (echo "BEGIN EXCLUSIVE;"; sleep "$1" & echo $! >"$work/sleeper"; wait; echo "COMMIT;") | sqlite3 "$db" &
    holder=$!
    sleep 0.3
}
not_stored() {
    test "$code" -eq 1 || { echo "exit code $code, expected 1"; cat "$work/stderr"; exit 1; }
    grep -q '"outcome":"complete"' "$work/stdout"
    grep -q '"stored":false' "$work/stdout"
    grep -qF "$1" "$work/stdout"
    grep -qF "the race's result was not stored: " "$work/stderr"
}

case "$mode" in
locked)
    # Locked for longer than the game waits: a clear error and exit 1, never a crash.
    place
    hold_lock 30
    race
    test "$code" -eq 1 || { echo "exit code $code, expected 1"; cat "$work/stderr"; exit 1; }
    grep -qF "database is locked by another process" "$work/stderr"
    ;;
busy)
    # Locked for a moment: the game waits and the result is stored.
    place
    before=$(sqlite3 "$db" 'SELECT Credits FROM users')
    hold_lock 1
    race
    test "$code" -eq 0 || { echo "exit code $code"; cat "$work/stderr"; exit 1; }
    grep -q '"stored":true' "$work/stdout"
    reward=$(sed 's/.*"reward":\([-0-9]*\).*/\1/' "$work/stdout")
    test "$(sqlite3 "$db" 'SELECT Credits FROM users')" -eq $((before + reward))
    test "$(sqlite3 "$db" 'SELECT count(*) FROM results')" -eq 1
    ;;
readonly)
    need_root
    place
    mount --bind "$db" "$db" && mounted="$db"
    mount -o remount,ro,bind "$db"
    race
    not_stored "readonly"
    umount "$db" && mounted=""
    test "$(sqlite3 "$db" 'SELECT count(*) FROM results')" -eq 0
    ;;
diskfull)
    need_root
    mkdir -p "$data"
    mount -t tmpfs -o size=256k tmpfs "$data" && mounted="$data"
    place
    dd if=/dev/zero of="$data/filler" bs=4096 2>/dev/null || true
    race
    not_stored "full"
    rm -f "$data/filler"
    test "$(sqlite3 "$db" 'SELECT count(*) FROM results')" -eq 0
    test "$(sqlite3 "$db" 'PRAGMA integrity_check')" = ok
    ;;
*)
    echo "store_cli.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
