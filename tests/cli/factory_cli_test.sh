#!/usr/bin/env bash
# Checks of vekfactory's one-unit mode (--program-unit) against a virtual NFC
# amplifier on a simulated reader: what it programs is what vekcfg then reads
# from the same simulated unit (the shared --sim-image file).
# usage: factory_cli_test.sh VEKFACTORY VEKCFG CASE SOURCE_DIR
set -u

vekfactory=$1
vekcfg=$2
case_name=$3
source_dir=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
log_dir="$work/production"

fail() {
    echo "FAIL [$case_name]: $*" >&2
    echo "--- stdout" >&2
    cat "$work/out" >&2 2>/dev/null
    echo "--- stderr (last lines)" >&2
    tail -n 8 "$work/err" >&2 2>/dev/null
    exit 1
}

factory() {
    "$vekfactory" --simulate --data-dir "$log_dir" "$@" >"$work/out" 2>"$work/err"
    status=$?
}
vekcfg() {
    "$vekcfg" --assets "$source_dir" --flavor nfc "$@" >"$work/out" 2>"$work/err"
    status=$?
}
expect_status() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# The barcode of today's ISO week for the given fields.
barcode_of() {
    local counter=$1
    printf "BF1%05d%s-X1012V" "$counter" "$(date +%V%g)"
}

case "$case_name" in
programmed_unit_read_by_vekcfg)
    factory --sim-image unit.img --program-unit --counter 42 --fw 12
    expect_status 0
    grep -qF "serial 00042, barcode $(barcode_of 42): confirmed by the unit" out || fail "no confirmation"
    grep -qF "next serial 00043" out || fail "the counter did not move on"
    [ -s unit.img ] || fail "the simulated unit's image was not stored"
    vekcfg nfc read 40 -o read.bin --simulate --sim-image unit.img
    expect_status 0
    vekcfg show 40 read.bin
    expect_status 0
    grep -qF "serial 42," out || fail "vekcfg does not see the serial"
    grep -qF "barcode \"$(barcode_of 42)" out || fail "vekcfg does not see the barcode"
    # The log holds the unit, and never its password.
    grep -qE "^[0-9T:-]+Z,42,$(barcode_of 42),confirmed$" "$log_dir/production-log.csv" ||
        fail "the production log does not hold the unit"
    ;;
counter_resumes)
    factory --sim-image unit.img --program-unit --counter 100 --fw 12
    expect_status 0
    # The same unit again: it carries serial 100, nothing is sent to it.
    cp unit.img programmed.img
    factory --sim-image unit.img --program-unit --fw 12
    expect_status 3
    grep -qF "serial 00101 not sent: the unit already carries serial 00100, given on" err ||
        fail "a unit that carries a serial was not held back"
    cmp -s unit.img programmed.img || fail "the held-back unit was changed"
    # No counter given: the next one after the highest confirmed, given to
    # that unit only on an explicit --reprogram.
    factory --sim-image unit.img --program-unit --fw 12 --reprogram
    expect_status 0
    grep -qF "serial 00101," out || fail "the counter did not resume after the last confirmed serial"
    grep -qE "^[0-9T:-]+Z,101,$(barcode_of 101),confirmed \(re-programmed\)$" "$log_dir/production-log.csv" ||
        fail "the re-programmed unit's line does not say so"
    # A serial a unit already holds is refused.
    factory --sim-image unit.img --program-unit --counter 100 --fw 12
    expect_status 2
    grep -qF "serial 00100 was already given" err || fail "a serial was given twice"
    ;;
unconfirmed_keeps_counter)
    for fault in no-answer refuse removed; do
        rm -f unit.img
        factory --sim-image unit.img --sim-fault "$fault" --program-unit --counter 7 --fw 12
        expect_status 1
        grep -qF "serial 00007 not programmed" err || fail "$fault: the failure is not told"
        if [ -e unit.img ]; then
            vekcfg nfc read 40 -o read.bin --simulate --sim-image unit.img
            vekcfg show 40 read.bin
            ! grep -qF "serial 7," out || fail "$fault: the unit took the serial anyway"
        fi
    done
    factory --sim-image unit.img --program-unit --fw 12
    expect_status 0
    grep -qF "serial 00001," out || fail "an unconfirmed serial moved the counter"
    ;;
unwritable_log)
    # The log comes first: with a data folder that cannot be written, the
    # unit is not programmed and the exit says why.
    printf 'a file, not a folder' >"$log_dir"
    factory --sim-image unit.img --program-unit --counter 42 --fw 12
    [ "$status" -ne 0 ] || fail "a unit was programmed without its log line"
    grep -qF "cannot be written" err || fail "the reason is not told"
    [ ! -e unit.img ] || {
        vekcfg nfc read 40 -o read.bin --simulate --sim-image unit.img
        vekcfg show 40 read.bin
        ! grep -qF "serial 42," out || fail "the unit took the serial"
    }
    ;;
bad_arguments)
    factory --program-unit --counter 70000
    expect_status 2
    factory --sim-fault bogus --program-unit
    expect_status 2
    grep -qF "unknown --sim-fault bogus" err || fail "an unknown fault is not refused"
    "$vekfactory" --sim-image x.img --program-unit >"$work/out" 2>"$work/err"
    status=$?
    expect_status 2
    grep -qF "need --simulate" err || fail "--sim-image without --simulate is not refused"
    factory --program-unit --password-rule keyed
    expect_status 2
    grep -qF "no key file" err || fail "the keyed rule without a key is not refused"
    "$vekfactory" --version >"$work/out" 2>"$work/err"
    status=$?
    expect_status 0
    grep -qE "^vekfactory [0-9]" out || fail "no version"
    ;;
startup_failures)
    # What stops the tool at start is told with what to do (the window shows
    # the same notice), and never shows the key.
    printf 'abcdefghijklmnopqrstuvwxyz' >others.key
    chmod 644 others.key
    factory --program-unit --password-rule keyed --password-key others.key
    expect_status 2
    grep -qF "chmod 600" err || fail "a key file others may read: no word of what to do"
    grep -qF -- "--password-key FILE" err || fail "a key file others may read: the remedy is not named"
    ! grep -qF "abcdefghijklmnop" err || fail "the key was shown"
    mkdir -p "$log_dir"
    printf 'time,serial,barcode,result\nnot a line of the log\n' >"$log_dir/production-log.csv"
    factory --sim-image unit.img --program-unit --counter 5 --fw 12
    expect_status 2
    grep -qF "line 2 of the production log" err || fail "the unreadable line is not named"
    grep -qF "Mend or move the line named" err || fail "an unreadable log: no word of what to do"
    [ ! -e unit.img ] || fail "a unit was programmed without a readable log"
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
