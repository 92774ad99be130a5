#!/bin/sh
# The command line as a user meets it: paths where the user typed them, the lists,
# a quiet stderr, and the widget page kept in step with the scenes.
# Usage: cli.sh MODE WRECKLINE SOURCE_DIR WORK_DIR
set -eu
mode=$1 exe=$2 src=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# Every line of stdin is a JSON array of objects that each have the given keys.
json_array_with() {
    python3 -c 'import json, sys
rows = json.loads(sys.stdin.read())
assert isinstance(rows, list) and rows, "not a non-empty JSON array"
for r in rows:
    for k in sys.argv[1:]:
        assert k in r, "missing %s in %r" % (k, r)
print(len(rows))' "$@"
}

case "$mode" in
relative-paths)
    # Relative --data-dir and --log-file land in the working folder.
    "$exe" --headless --race 1 --autopilot --json --data-dir d --log-file logs/race.log >out.json 2>err.txt
    test -f d/GameDB.sqlite
    test -s logs/race.log
    test ! -e d/wreckline.log
    grep -q '^{.*"outcome"' out.json
    ;;
play-keeps-folder)
    # ./play runs the game in the caller's folder and leaves nothing in the repository.
    before=$(git -C "$src" status --porcelain --untracked-files=all)
    printf 'wait 0.1\nquit\n' >s.txt
    "$src/play" --headless --race 1 --autopilot --json --data-dir d --log-file f >out.json 2>play.err
    "$src/play" --headless --scene Boot --script s.txt --data-dir d2 2>>play.err
    test -f d/GameDB.sqlite && test -s f && test -f d2/GameDB.sqlite
    grep -q '^{' out.json
    after=$(git -C "$src" status --porcelain --untracked-files=all)
    test "$before" = "$after"
    ;;
lists)
    test "$("$exe" --list-tracks --json | json_array_with id name scene opponents)" -ge 4
    test "$("$exe" --list-cars --json | json_array_with car name massKg resistance impactDivisor)" -ge 1
    # The text lists name what the JSON holds.
    "$exe" --list-tracks | grep -q "Dockyard Loop"
    "$exe" --list-cars | grep -q "Rustler"
    # "resistance" is the garage's stat: the health a car starts a race with.
    "$exe" --list-cars --json | python3 -c 'import json, sys
cars = json.load(open(sys.argv[1]))["cars"]
for row, car in zip(json.load(sys.stdin), cars):
    assert row["resistance"] == car["player"]["initialHealth"], (row, car["player"])' "$src/content/cars.json"
    ;;
quiet-stderr)
    # Without --verbose stderr has only the log's warnings and errors; the file has everything.
    "$exe" --headless --race 1 --autopilot --json --data-dir d >out.json 2>err.txt
    test "$(wc -l <d/wreckline.log)" -gt 100
    while IFS= read -r line; do
        grep -F -- "$line" d/wreckline.log | grep -q -E '\[(warning|error)\]' || {
            echo "stderr line is not a warning or error of the log: $line" >&2
            exit 1
        }
    done <err.txt
    # --verbose echoes the whole log.
    "$exe" --headless --race 1 --autopilot --json --verbose --data-dir v >/dev/null 2>verbose.txt
    grep -q -x "Pasando Player" verbose.txt
    test "$(wc -l <verbose.txt)" -gt 100
    ;;
readme-help)
    # The README's copy of --help's options is the game's own.
    "$exe" --help | sed -n '/^Options:/,/^Script commands/p' | sed '$d' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >help.txt
    sed -n '/^Options:/,/^```/p' "$src/README.md" | sed '$d' >readme.txt
    if ! cmp -s help.txt readme.txt; then
        diff -u readme.txt help.txt >&2 || true
        echo "README.md's options differ from 'wreckline --help': copy them in again" >&2
        exit 1
    fi
    ;;
widget-page)
    # docs/script-widgets.md is what --list-widgets prints for today's scenes.
    "$exe" --list-widgets --data-dir d >widgets.md 2>err.txt
    if ! cmp -s widgets.md "$src/docs/script-widgets.md"; then
        diff -u "$src/docs/script-widgets.md" widgets.md >&2 || true
        echo "docs/script-widgets.md is stale: run 'wreckline --list-widgets > docs/script-widgets.md'" >&2
        exit 1
    fi
    ;;
*)
    echo "cli.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
