#!/usr/bin/env bash
# "vekcfg read" and "vekcfg write" without --simulate: vekcfg's own libusb
# code against amplifier 101 emulated at the kernel's usbdevfs interface
# (emulated_amplifier under umockdev-wrapper).
# usage: vekcfg_emulation_test.sh VEKCFG EMULATED_AMPLIFIER UMOCKDEV_WRAPPER CASE SOURCE_DIR
set -u

vekcfg=$1
emulator=$2
wrapper=$3
case_name=$4
source_dir=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# vekcfg write keeps a backup of the amplifier's settings: in the test's own folder.
export XDG_DATA_HOME="$work/data"

fail() {
    echo "FAIL [$case_name]: $*" >&2
    echo "--- stdout" >&2
    cat "$work/out" >&2 2>/dev/null
    echo "--- stderr (last lines)" >&2
    tail -n 8 "$work/err" >&2 2>/dev/null
    echo "--- device node" >&2
    cat "$work/report" >&2 2>/dev/null
    exit 1
}

# vekcfg against the emulated amplifier holding device.img; afterwards the
# amplifier's image is in after.img and what vekcfg did with it in report.
# usage: run_emulated [EMULATOR OPTIONS...] -- VEKCFG ARGS...
run_emulated() {
    local options=()
    while [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    shift
    rm -f after.img report
    "$wrapper" "$emulator" --image device.img --store after.img --report report "${options[@]}" -- \
        "$vekcfg" --assets "$source_dir" "$@" >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -ne 125 ] || fail "the USB emulation cannot run here"
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# Refused (bad input: exit 2) or failed (the device or the exchange: exit 1),
# last stderr line "vekcfg: ..." naming the problem.
expect_failure() {
    expect_status 1
    expect_error_line "$1"
}
expect_error_line() {
    local last
    last=$(tail -n 1 "$work/err")
    [[ "$last" == "vekcfg: "* ]] || fail "last stderr line is not the error: $last"
    [[ "$last" == *"$1"* ]] || fail "error line does not mention '$1': $last"
}

# vekcfg reached the emulated amplifier, claimed it, and left it released and closed.
expect_released() {
    local opened closed claimed released
    read -r opened closed claimed released < <(sed -E 's/[a-z]+=//g' report)
    [ "${claimed:-0}" -ge 1 ] || fail "vekcfg never claimed the emulated amplifier"
    [ "$claimed" -eq "$released" ] || fail "an interface was left claimed"
    [ "$opened" -eq "$closed" ] || fail "a device node was left open"
}

# Sets two bytes (low byte first) of an image file at an offset.
put_word() {
    local file=$1 offset=$2 value=$3
    printf "\\x$(printf %02x $((value & 255)))\\x$(printf %02x $((value >> 8)))" |
        dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}

# The factory image of a 101, as the simulated amplifiers hold it (user PIN 123).
"$vekcfg" --assets "$source_dir" read 101 -o device.img --simulate --pin 123 >/dev/null 2>&1 ||
    fail "no factory image from the simulated 101"
cp device.img factory.img

case "$case_name" in
read)
    run_emulated -- read 101 -o image.bin --pin 123
    expect_status 0
    cmp -s image.bin factory.img || fail "the image read is not the amplifier's"
    grep -qF "VX-11 USB (101): 577 bytes read into image.bin" out || fail "no confirmation"
    expect_released
    ;;
write)
    cp factory.img new.img
    printf '\x03' | dd of=new.img bs=1 seek=98 conv=notrunc status=none  # the VHF attenuation
    run_emulated -- write 101 new.img --pin 123
    expect_status 0
    cmp -s new.img after.img || fail "the amplifier does not hold the image written"
    grep -qF "VX-11 USB (101): 577 bytes written from new.img" out || fail "no confirmation"
    ls "$XDG_DATA_HOME"/VEK/vekusb/backups/*.txt >/dev/null 2>&1 || fail "no backup kept before the write"
    expect_released
    ;;
wrong_pin)
    # User PIN 123 (bytes 22-23), global password 987 (bytes 18-19).
    put_word device.img 22 123
    put_word device.img 18 987
    cp device.img new.img
    printf '\x03' | dd of=new.img bs=1 seek=98 conv=notrunc status=none  # the VHF attenuation
    run_emulated -- write 101 new.img --pin 124
    # The device refusing the PIN is a device failure, not bad input.
    expect_failure "wrong PIN"
    cmp -s device.img after.img || fail "the amplifier changed after a wrong PIN"
    expect_released
    ;;
timeout)
    # The third packet of the read never comes: libusb's 1000 ms time-out.
    run_emulated --timeout-at 5 -- read 101 -o image.bin --pin 123
    expect_failure "time-out"
    [ ! -e image.bin ] || fail "a partial image was saved"
    expect_released
    ;;
short_last_packet)
    # The tenth packet (IN transfer 19) brings only the image's last byte.
    run_emulated --short-at 19 --short-length 1 -- read 101 -o image.bin --pin 123
    expect_status 0
    cmp -s image.bin factory.img || fail "the image read is not the amplifier's"
    expect_released
    ;;
short_middle_packet)
    run_emulated --short-at 7 --short-length 20 -- read 101 -o image.bin --pin 123
    expect_failure "short image"
    [ ! -e image.bin ] || fail "a shifted image was saved"
    expect_released
    ;;
unplugged)
    run_emulated --unplug-at 3 -- read 101 -o image.bin --pin 123
    expect_failure "not connected"
    [ ! -e image.bin ] || fail "a partial image was saved"
    expect_released
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
