#!/usr/bin/env bash
# Checks of "vekcfg list", "vekcfg read" and "vekcfg write" against the
# simulated amplifiers (--simulate), with the source tree's assets.
# usage: usb_cli_test.sh VEKCFG CASE SOURCE_DIR
set -u

vekcfg=$1
case_name=$2
source_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
    echo "FAIL [$case_name]: $*" >&2
    echo "--- stdout" >&2
    cat "$work/out" >&2 2>/dev/null
    echo "--- stderr (last lines)" >&2
    tail -n 5 "$work/err" >&2 2>/dev/null
    exit 1
}

run() {
    "$vekcfg" --assets "$source_dir" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# Refused: exit 2, nothing on stdout, last stderr line "vekcfg: ..." naming the problem.
expect_refusal() {
    expect_status 2
    [ ! -s "$work/out" ] || fail "a refused command printed results"
    local last
    last=$(tail -n 1 "$work/err")
    [[ "$last" == "vekcfg: "* ]] || fail "last stderr line is not the error: $last"
    [[ "$last" == *"$1"* ]] || fail "error line does not mention '$1': $last"
}

size_of() { wc -c <"$1" | tr -d ' '; }

# Sets two bytes (low byte first) of an image file at an offset.
put_word() {
    local file=$1 offset=$2 value=$3
    printf "\\x$(printf %02x $((value & 255)))\\x$(printf %02x $((value >> 8)))" |
        dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}

# A simulated 101 whose image is stored in sim.img, protected by user PIN 123
# (bytes 22-23) and global password 987 (bytes 18-19).
protected_device() {
    run read 101 -o sim.img --simulate
    expect_status 0
    put_word sim.img 22 123
    put_word sim.img 18 987
    cp sim.img before.img
}

tab=$'\t'

case "$case_name" in
list)
    run list --simulate
    expect_status 0
    grep -qE "^101${tab}VX-11 USB${tab}sim:" out || fail "101 not listed with name and location"
    [ "$(grep -c '' out)" -eq 4 ] || fail "expected the four USB models"
    awk -F'\t' 'NF != 3 { exit 1 }' out || fail "a line without exactly three tab-separated fields"
    ;;
read_unprotected)
    run read 101 -o image.bin --simulate
    expect_status 0
    [ "$(size_of image.bin)" -eq 577 ] || fail "image is not 577 bytes"
    grep -qF "VX-11 USB (101): 577 bytes read into image.bin" out || fail "no confirmation"
    ;;
write_round_trip)
    run read 102 -o image.bin --simulate
    printf '\x05' | dd of=image.bin bs=1 seek=300 conv=notrunc status=none
    run write 102 image.bin --simulate --sim-image sim.img
    expect_status 0
    cmp -s image.bin sim.img || fail "the simulated device does not hold the image written"
    run read 102 -o back.bin --simulate --sim-image sim.img
    expect_status 0
    cmp -s image.bin back.bin || fail "reading back gives another image"
    ;;
protected_without_pin)
    protected_device
    run read 101 -o out.bin --simulate --sim-image sim.img
    expect_refusal "wrong PIN"
    [ ! -e out.bin ] || fail "an image was saved without the PIN"
    ;;
protected_wrong_pin)
    protected_device
    run read 101 -o out.bin --simulate --sim-image sim.img --pin 124
    expect_refusal "wrong PIN"
    [ ! -e out.bin ] || fail "an image was saved with a wrong PIN"
    run write 101 sim.img --simulate --sim-image sim.img --pin 122
    expect_refusal "wrong PIN"
    cmp -s sim.img before.img || fail "the device changed after a wrong PIN"
    ;;
protected_user_or_global_pin)
    protected_device
    for pin in 123 987; do
        run read 101 -o "out$pin.bin" --simulate --sim-image sim.img --pin "$pin"
        expect_status 0
        cmp -s "out$pin.bin" before.img || fail "PIN $pin: not the device's image"
    done
    grep -qF '[RX#0] received: [' err || fail "no packet line in the log"
    grep -F '[RX#0] received: [' err | grep -qF '*, *' || fail "password bytes are not hidden in the log"
    ;;
not_connected)
    run read 102 -o x.bin --simulate --sim-fault absent
    expect_refusal "not connected"
    ;;
no_permission)
    run read 102 -o x.bin --simulate --sim-fault no-permission
    expect_refusal "sudo udevadm control --reload-rules && sudo udevadm trigger"
    grep -qF "70-vek-amplifier.rules" err || fail "the udev rule is not named"
    ;;
timeout)
    run read 102 -o x.bin --simulate --sim-fault timeout
    expect_refusal "time-out"
    [ ! -e x.bin ] || fail "a partial image was saved"
    ;;
short_packet)
    run read 102 -o x.bin --simulate --sim-fault short
    expect_refusal "short image"
    [ ! -e x.bin ] || fail "a shifted image was saved"
    ;;
unplugged)
    run read 102 -o x.bin --simulate --sim-fault unplugged
    expect_refusal "not connected"
    ;;
write_unconfirmed)
    run read 102 -o image.bin --simulate
    for fault in no-final-ack timeout; do
        run write 102 image.bin --simulate --sim-fault "$fault"
        expect_refusal "may not hold the image"
    done
    ;;
write_short_image)
    head -c 300 /dev/zero >short.bin
    run write 101 short.bin --simulate
    expect_refusal "short image"
    ;;
write_foreign_image)
    run read 101 -o image.bin --simulate
    run write 102 image.bin --simulate --sim-image sim.img
    expect_refusal "not a configuration image"
    [ ! -e sim.img ] || fail "something was written"
    ;;
bad_arguments)
    run read 101 --simulate
    expect_refusal "-o"
    run read 999 -o x.bin --simulate
    expect_refusal "not a USB model"
    run read 101 -o x.bin --sim-image sim.img
    expect_refusal "--sim-image needs --simulate"
    run read 101 -o x.bin --simulate --sim-fault melted
    expect_refusal "unknown --sim-fault"
    run read 101 -o x.bin --simulate --pin abc
    expect_status 0  # unprotected: the PIN is not asked for
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
