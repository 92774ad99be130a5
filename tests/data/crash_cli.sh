#!/bin/sh
# The game killed at every write, sync and journal removal of the game database
# (strace's fault injection) during a race's completion or a car purchase. After
# each kill, and again after the next start, the database must pass its integrity
# check, hold at most one result for the one race, and balance = start + stored
# rewards - prices of what was bought. Prints the number of kill points tried.
# Usage: crash_cli.sh race|purchase WRECKLINE WORK_DIR
# Exit 77 (skipped) without strace.
set -eu
mode=$1 exe=$2 work=$3
command -v strace >/dev/null || { echo "strace is not installed: skipped"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
q() { sqlite3 "$1/GameDB.sqlite" "$2"; }

# A data folder as a player has it: placed, with credits for a car.
tpl="$work/template"
"$exe" --headless --scene Boot --frames 1 --data-dir "$tpl" --log-file "$work/log" 2>/dev/null
q "$tpl" "UPDATE users SET Credits = 20000"
start=20000
# run DIR [COMMAND...]: the game on data folder DIR, under COMMAND when given.
case "$mode" in
race)
    run() {
        d=$1
        shift
        "$@" "$exe" --headless --race 1 --autopilot --json --seed 7 --data-dir "$d" --log-file "$work/log" \
            >"$work/out" 2>/dev/null
    }
    ;;
purchase)
    printf 'wait 0.5\nselect CarDropdown 1\nwait 0.1\nclick BtnBuyCar\nwait 0.2\nquit\n' >"$work/buy.script"
    run() {
        d=$1
        shift
        "$@" "$exe" --headless --scene Boot --script "$work/buy.script" --data-dir "$d" --log-file "$work/log" \
            >/dev/null 2>&1
    }
    ;;
*) echo "crash_cli.sh: unknown mode $mode" >&2; exit 2 ;;
esac

# The run undisturbed: what one race pays (the same seed races the same race).
cp -r "$tpl" "$work/clean"
run "$work/clean"
reward=0
if [ "$mode" = race ]; then
    grep -q '"stored":true' "$work/out"
    reward=$(sed 's/.*"reward":\([-0-9]*\).*/\1/' "$work/out")
else
    test "$(q "$work/clean" 'SELECT Bought FROM cars WHERE Id = 2')" -eq 1
fi

# balance = start + rewards of the stored results - prices of what was bought since.
check() {
    d=$1 when=$2
    test "$(q "$d" 'PRAGMA integrity_check')" = ok || { echo "$when: integrity check failed"; exit 1; }
    results=$(q "$d" 'SELECT count(*) FROM results')
    test "$results" -le 1 || { echo "$when: $results results for one race"; exit 1; }
    spent=$(sqlite3 "$d/GameDB.sqlite" "ATTACH '$tpl/GameDB.sqlite' AS t;
        SELECT coalesce(sum(c.Cost), 0) FROM cars c JOIN t.cars o ON o.Id = c.Id WHERE c.Bought = 1 AND o.Bought != 1;")
    expected=$((start + results * reward - spent))
    balance=$(q "$d" 'SELECT Credits FROM users')
    test "$balance" -eq "$expected" || { echo "$when: balance $balance, expected $expected"; exit 1; }
}

# Kill points: the n-th call of each of these on the database or its journal (a
# count strace keeps per system call). Each trial starts from the template; for
# each call, the first run that gets through ends its series.
points=0
for call in pwrite64 write fdatasync fsync unlink; do
    n=1
    while :; do
        d="$work/trial"
        rm -rf "$d"
        cp -r "$tpl" "$d"
        set +e
        # A sanitizer build's leak check can't run under ptrace and would fail the
        # run at its exit; the runs outside strace keep it.
        run "$d" env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o /dev/null -P "$d/GameDB.sqlite" -P "$d/GameDB.sqlite-journal" \
            -e trace=$call -e inject=$call:signal=KILL:when=$n
        code=$?
        set -e
        if [ "$code" -eq 0 ]; then
            check "$d" "$call run through"
            break
        fi
        test "$code" -eq 137 || { echo "$call $n: exit $code, expected the kill (137)"; exit 1; }
        points=$((points + 1))
        check "$d" "after the kill at $call $n"
        # The next start finds a sound save: nothing recovered, nothing kept aside.
        "$exe" --headless --scene Boot --frames 1 --data-dir "$d" --log-file "$work/log" 2>/dev/null
        if ls "$d" | grep -q damaged; then echo "$call $n: the next start found the save damaged"; exit 1; fi
        check "$d" "after the start that followed the kill at $call $n"
        n=$((n + 1))
        [ $n -le 300 ] || { echo "more than 300 kill points: giving up"; exit 1; }
    done
done
echo "$mode: $points kills, the database intact and the balance exact after every kill and the start after it"
