#!/bin/sh
# Hostile flag values and script files: each is refused at once with exit 2 and
# names what is wrong, none hangs or eats memory.
# Usage: hostile_cli.sh WRECKLINE WORK_DIR
set -u
exe=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
data="$work/data"
printf 'wait inf\n' >"$work/wait-inf.txt"
printf 'wait 1e300\n' >"$work/wait-huge.txt"
head -c 2000000 /dev/zero | tr '\0' '#' >"$work/huge.txt"
failures=0
# expect MESSAGE ARGS...: exit code 2 within 5 s, MESSAGE on stderr.
expect() {
    message=$1
    shift
    timeout 5 "$exe" --headless --data-dir "$data" "$@" >/dev/null 2>"$work/stderr"
    code=$?
    if [ "$code" -ne 2 ] || ! grep -qF -- "$message" "$work/stderr"; then
        echo "FAILED: $* -> exit $code: $(head -c 300 "$work/stderr")"
        failures=$((failures + 1))
    fi
}
expect "--frames" --frames 99999999999999999999
expect "--frames" --frames 1000001
expect "--size" --size 16384x16384
expect "--size" --size 0x10
expect "--dpi" --dpi nan
expect "--opponents" --race 1 --opponents 1000000000
expect "--data-dir: the value is empty" --data-dir ''
expect "--race: the value is empty" --race ''
expect "--scene: the value is empty" --scene ''
expect "--log-file: the value is empty" --log-file ''
expect "--screenshot: the value is empty" --screenshot ''
expect "--script" --script ''
expect "not a regular file" --script /dev/zero
expect "larger than" --script "$work/huge.txt"
expect "wait needs seconds" --script "$work/wait-inf.txt"
expect "wait needs seconds" --script "$work/wait-huge.txt"
expect "--screenshot: can't write" --screenshot /nonexistent-folder/shot.png
expect "--screenshot: can't write" --screenshot "$work"
test "$failures" -eq 0
