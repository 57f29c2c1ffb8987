#!/usr/bin/env bash
# Checks of "vekcfg nfc readers", "vekcfg nfc read" and "vekcfg nfc write"
# against a virtual NFC amplifier on a simulated reader (--simulate), with the
# source tree's assets and the NFC flavor. Backups go to a folder of the
# test's own (XDG_DATA_HOME).
# Model 40 (layout versione5): serial number bytes 14-17, global password
# 18-19, user password 22-23, barcode 24-43, output level byte 96 (0..30).
# usage: nfc_cli_test.sh VEKCFG CASE SOURCE_DIR
set -u

source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
cli_test_setup "$@"
vekcfg_options=(--flavor nfc)
cd "$work" || exit 1
export XDG_DATA_HOME="$work/data"
backups="$XDG_DATA_HOME/VEK/vekusb/backups"

# The simulated 40 with its image in sim.img, user PIN 123 and global
# password 987.
protected_device() {
    run nfc read 40 -o sim.img --simulate
    expect_status 0
    put_word sim.img 22 123
    put_word sim.img 18 987
    cp sim.img before.img
}

case "$case_name" in
readers)
    run nfc readers --simulate
    expect_status 0
    [ "$(cat out)" = "VEK Simulated NFC Reader 00 00" ] || fail "the simulated reader is not listed alone"
    run nfc readers --simulate --sim-fault no-reader
    expect_failure "no NFC reader is connected"
    run nfc readers --simulate --sim-fault no-service
    expect_failure "pcscd"
    ;;
read_then_show)
    run --simulate nfc read 40 -o a.bin
    expect_status 0
    [ "$(size_of a.bin)" -eq 577 ] || fail "image is not 577 bytes"
    grep -qF "VX-40 (40): 577 bytes read into a.bin" out || fail "no confirmation"
    run show 40 a.bin
    expect_status 0
    grep -qF 'Model 40 "VX-40"' out || fail "show does not name the model"
    grep -qF "serial 1040" out || fail "show does not give the unit's serial number"
    # The flavor's record name is still accepted.
    "$vekcfg" --assets "$source_dir" --flavor dummy show 40 a.bin >/dev/null 2>&1 || fail "--flavor dummy refused"
    ;;
read_every_model)
    for model in 4 7 12 40 70; do
        run nfc read "$model" -o "m$model.bin" --simulate
        expect_status 0
        run show "$model" "m$model.bin"
        expect_status 0
    done
    ;;
read_write_unchanged)
    run nfc read 40 -o sim.img --simulate
    cp sim.img before.img
    run nfc write 40 sim.img --simulate --sim-image sim.img
    expect_status 0
    grep -qF "the device acknowledged the write" out || fail "the acknowledgement is not told"
    cmp -s sim.img before.img || fail "a write without edits changed the device's image"
    ;;
read_write_every_model)
    # Every NFC amplifier of the catalogue: READ then WRITE with no edit
    # leaves the unit byte for byte as it was (those that acknowledge).
    for model in 4 40; do
        rm -f sim.img
        run nfc read "$model" -o sim.img --simulate
        expect_status 0
        cp sim.img before.img
        run nfc write "$model" sim.img --simulate --sim-image sim.img
        expect_status 0
        cmp -s sim.img before.img || fail "model $model: a write with no edit changed the unit"
    done
    ;;
passwd_then_read_write_read)
    # On every NFC amplifier: a PIN change, then READ, WRITE with no edit and
    # READ again with the new PIN. The write changes nothing; VX-7Q and
    # VX-7Q/N leave no answer, so their PIN change and write are not
    # confirmed, but the reads work all the same.
    for model in 4 40 7 70; do
        rm -f sim.img a.img b.img
        run nfc read "$model" -o sim.img --simulate
        expect_status 0
        run nfc passwd "$model" --new-pin 456 --simulate --sim-image sim.img
        if [ "$model" -eq 7 ] || [ "$model" -eq 70 ]; then
            expect_failure "NOT CONFIRMED"
        else
            expect_status 0
            [ "$(word_at sim.img 22)" -eq 456 ] || fail "model $model: the unit does not hold the new PIN"
        fi
        cp sim.img after_pin.img
        run nfc read "$model" -o a.img --simulate --sim-image sim.img --pin 456
        expect_status 0
        run nfc write "$model" a.img --simulate --sim-image sim.img --pin 456
        if [ "$model" -eq 7 ] || [ "$model" -eq 70 ]; then
            expect_failure "WRITE NOT CONFIRMED"
        else
            expect_status 0
        fi
        cmp -s sim.img after_pin.img || fail "model $model: a write with no edit changed the unit"
        run nfc read "$model" -o b.img --simulate --sim-image sim.img --pin 456
        expect_status 0
        cmp -s a.img b.img || fail "model $model: the second READ differs from the first"
    done
    ;;
quiet_on_success)
    # A read and a write that succeed leave stderr empty; the trail is for -v.
    run nfc read 40 -o sim.img --simulate
    expect_status 0
    [ ! -s err ] || fail "stderr of a read is not empty: $(head -c 300 err)"
    run nfc write 40 sim.img --simulate --sim-image sim.img
    expect_status 0
    [ ! -s err ] || fail "stderr of a write is not empty: $(head -c 300 err)"
    run -v nfc write 40 sim.img --simulate --sim-image sim.img
    grep -qF "ACK Dialog is NOT bypassed! (false)" err || fail "-v does not show the write's trail"
    ;;
write_round_trip)
    run nfc read 40 -o image.bin --simulate
    put_byte image.bin 96 12
    run nfc write 40 image.bin --simulate --sim-image sim.img
    expect_status 0
    cmp -s image.bin sim.img || fail "the simulated device does not hold the image written"
    run nfc read 40 -o back.bin --simulate --sim-image sim.img
    expect_status 0
    cmp -s image.bin back.bin || fail "reading back gives another image"
    ;;
write_keeps_identity)
    protected_device
    put_word sim.img 14 4321   # the unit's own serial number
    cp sim.img before.img
    "$vekcfg" --assets "$source_dir" --flavor nfc show 40 sim.img --json >desc.json 2>/dev/null ||
        fail "show --json failed"
    "$vekcfg" --assets "$source_dir" --flavor nfc encode 40 desc.json -o encoded.img >/dev/null 2>&1 ||
        fail "encode failed"
    [ "$(word_at encoded.img 22)" -eq 0 ] || fail "the encoded description carries a PIN"
    run -v nfc write 40 encoded.img --simulate --sim-image sim.img --pin 123
    expect_status 0
    grep -qF "[bloc_nfc] Read from tag: [Header" err || fail "no frame dump in the verbose log"
    for offset in 14 16 18 22; do
        [ "$(word_at sim.img $offset)" = "$(word_at before.img $offset)" ] || fail "identity word at $offset changed"
    done
    cmp -s sim.img before.img || fail "settings unchanged, yet the device's image changed"
    grep -qF "backup of the device's previous settings" out || fail "the output does not name the backup"
    backup=$(ls "$backups"/*.txt 2>/dev/null | head -n 1)
    [ -n "$backup" ] || fail "no backup in $backups"
    [ "$(size_of "$backup")" -eq 577 ] || fail "the backup is not an image"
    [ "$(word_at "$backup" 22)" -eq 0 ] && [ "$(word_at "$backup" 18)" -eq 0 ] || fail "the backup holds a password"
    # The NFC lines of the log (the asset dumps hold unrelated numbers): no
    # password, neither as a number nor as the bytes of a frame dump.
    ! grep -E '\[(bloc_nfc|nfc_pcsc|nfc_helper)\]' err | grep -qE '(^|[^0-9])(123|987)([^0-9]|$)|123, 0|219, 3' ||
        fail "a password reached the log"
    ;;
protected_pins)
    protected_device
    run nfc write 40 before.img --simulate --sim-image sim.img
    expect_refusal "give its PIN with --pin"
    run nfc write 40 before.img --simulate --sim-image sim.img --pin 124
    expect_failure "Wrong Password"
    cmp -s sim.img before.img || fail "the device changed after a wrong PIN"
    for pin in 123 987; do
        run nfc write 40 before.img --simulate --sim-image sim.img --pin "$pin"
        expect_status 0
    done
    cmp -s sim.img before.img || fail "the device's image changed"
    ;;
pin_exit_codes)
    # How each PIN mistake ends: a wrong PIN is the device refusing (exit 1),
    # a missing or malformed PIN is bad input (exit 2). Each has its own
    # message, none repeats the PIN given, and the device keeps its image.
    protected_device
    while IFS='|' read -r expected message pin; do
        pin_args=()
        [ "$pin" = "-" ] || pin_args=(--pin "$pin")
        run nfc write 40 before.img "${pin_args[@]}" --simulate --sim-image sim.img
        case_name="pin_exit_codes: PIN '$pin'"
        expect_status "$expected"
        expect_error_line "$message"
        [ "$pin" = "-" ] || ! grep -qwF -- "$pin" err || fail "the PIN given was repeated"
        cmp -s sim.img before.img || fail "the device's image changed"
    done <<'TABLE'
1|Wrong Password! (the PIN opens neither password of the device: nothing written)|456
1|Wrong Password!|0
2|the device is protected by a PIN: give its PIN with --pin|-
2|--pin must be a whole number from 0 to 999|98x7
2|--pin must be a whole number from 0 to 999|4567
2|--pin must be a whole number from 0 to 999|-45
TABLE
    ;;
bad_crc)
    run nfc read 40 -o x.bin --simulate --sim-fault bad-crc
    expect_failure "CRC"
    [ ! -e x.bin ] || fail "a damaged frame was saved"
    run nfc read 40 -o image.bin --simulate
    run nfc write 40 image.bin --simulate --sim-image sim.img --sim-fault bad-crc
    expect_failure "CRC"
    [ ! -e sim.img ] || fail "written over a unit whose frame could not be trusted"
    ;;
wrong_model)
    run nfc read 40 -o x.bin --simulate --sim-fault wrong-model
    expect_failure "wrong device on the reader"
    [ ! -e x.bin ] || fail "another model's frame was saved"
    run nfc read 40 -o image.bin --simulate
    run nfc write 40 image.bin --simulate --sim-image sim.img --sim-fault wrong-model
    expect_failure "wrong device on the reader"
    [ ! -e sim.img ] || fail "written to another model"
    ;;
releases_zero)
    run nfc read 40 -o x.bin --simulate --sim-fault releases-zero
    expect_failure "release 0"
    [ ! -e x.bin ] || fail "the frame was saved"
    ;;
tag_faults)
    run nfc read 40 -o x.bin --simulate --sim-fault removed
    expect_failure "TAKEN AWAY"
    run nfc read 40 -o x.bin --simulate --sim-fault refused-command
    expect_failure "63 00"
    run nfc read 40 -o x.bin --simulate --sim-fault absent --wait 1
    expect_failure "no device was put on the reader within 1 s"
    run nfc read 40 -o x.bin --simulate --sim-fault no-reader
    expect_failure "NFC NOT AVAILABLE"
    [ ! -e x.bin ] || fail "something was saved"
    ;;
write_unconfirmed)
    run nfc read 40 -o image.bin --simulate
    put_byte image.bin 96 12
    for fault in no-answer slow; do
        run nfc write 40 image.bin --simulate --sim-fault "$fault"
        expect_failure "may not hold"
    done
    # A refusal is told as one, not as an answer that did not confirm.
    run nfc write 40 image.bin --simulate --sim-fault refuse
    expect_failure "The device refused the request: it is not addressed to this device"
    run nfc write 40 image.bin --simulate --sim-image sim.img --sim-fault removed
    expect_failure "TAKEN AWAY"
    ;;
write_every_fault)
    # Each way the device, its tag or the reader misbehaves during a write:
    # exit 1, the failure in its own words, the device's image as it was.
    run nfc read 40 -o sim.img --simulate
    cp sim.img before.img
    cp sim.img image.bin
    put_byte image.bin 96 12
    for case_fault in "absent:no device was put on the reader within 1 s" "no-reader:NFC NOT AVAILABLE" \
        "no-service:NFC NOT AVAILABLE" "no-answer:may not hold" "refuse:refused the request" "bad-crc:CRC" \
        "releases-zero:release 0" "wrong-model:wrong device on the reader" "slow:may not hold" \
        "refused-command:63 00" "removed:TAKEN AWAY"; do
        run nfc write 40 image.bin --simulate --sim-image sim.img --wait 1 --sim-fault "${case_fault%%:*}"
        expect_failure "${case_fault#*:}"
        cmp -s sim.img before.img || fail "${case_fault%%:*}: the device's image changed"
    done
    run nfc write 40 image.bin --simulate --sim-image sim.img
    expect_status 0
    cmp -s sim.img image.bin || fail "the write after the faults did not go through"
    ;;
write_foreign_image)
    run nfc read 70 -o other.bin --simulate
    run nfc write 40 other.bin --simulate --sim-image sim.img
    expect_refusal "not a configuration image of VX-40"
    [ ! -e sim.img ] || fail "something was written"
    ;;
write_outside_limits)
    run nfc read 40 -o image.bin --simulate
    put_byte image.bin 96 200
    run nfc write 40 image.bin --simulate --sim-image sim.img
    expect_status 2
    [ ! -s out ] || fail "a refused command printed results"
    grep -qF "outside the model's limits" err || fail "the refusal does not say why"
    [ ! -e sim.img ] || fail "something was written"
    ;;
write_short_image)
    head -c 300 /dev/zero >short.bin
    run nfc write 40 short.bin --simulate
    expect_refusal "short image"
    ;;
read_protected_needs_pin)
    # A READ of a protected unit opens it with its PIN, as the application's.
    protected_device
    run nfc read 40 -o x.bin --simulate --sim-image sim.img
    expect_refusal "give its PIN with --pin"
    [ ! -e x.bin ] || fail "a protected unit's image was saved without its PIN"
    run nfc read 40 -o x.bin --simulate --sim-image sim.img --pin 124
    expect_failure "wrong PIN"
    [ ! -e x.bin ] || fail "a wrong PIN saved the image"
    for pin in 123 987; do
        run nfc read 40 -o x.bin --simulate --sim-image sim.img --pin "$pin"
        expect_status 0
    done
    ;;
passwd)
    # The PIN change of the application: the unit confirms the new PIN, which
    # then opens it; PIN 0 removes the protection. "-" reads from stdin.
    protected_device
    run nfc passwd 40 --pin 123 --new-pin 456 --simulate --sim-image sim.img
    expect_status 0
    expect_out "the PIN was changed and the device confirmed it"
    [ "$(word_at sim.img 22)" -eq 456 ] || fail "the unit does not hold the new PIN"
    [ -n "$(ls "$backups"/*.txt 2>/dev/null)" ] || fail "no backup before the PIN change"
    run nfc read 40 -o x.bin --simulate --sim-image sim.img --pin 123
    expect_failure "wrong PIN"
    printf '456\n0\n' | "$vekcfg" --assets "$source_dir" --flavor nfc nfc passwd 40 --pin - --new-pin - --simulate \
        --sim-image sim.img >out 2>err
    status=$?
    expect_status 0
    [ "$(word_at sim.img 22)" -eq 0 ] || fail "PIN 0 did not remove the protection"
    ! grep -qF "456" out err || fail "a PIN was printed"
    run nfc passwd 40 --simulate --sim-image sim.img
    expect_refusal "--new-pin"
    ;;
never_acknowledges)
    # VX-7Q leaves no answer: a write and a PIN change are not confirmed.
    run nfc read 7 -o sim.img --simulate
    run nfc write 7 sim.img --simulate --sim-image sim.img
    expect_failure "WRITE NOT CONFIRMED"
    run nfc passwd 7 --new-pin 456 --simulate --sim-image sim.img
    expect_failure "NOT CONFIRMED"
    ;;
bad_arguments)
    run nfc read 40 --simulate
    expect_refusal "-o"
    run nfc read 101 -o x.bin --simulate
    expect_refusal "VX-11 USB (101) is not an NFC model of the nfc catalogue"
    "$vekcfg" --assets "$source_dir" --flavor usb nfc read 40 -o x.bin --simulate >out 2>err
    status=$?
    expect_refusal "try --flavor nfc"
    run nfc erase 40 --simulate
    expect_refusal "unknown nfc command"
    run nfc read 40 -o x.bin --sim-image sim.img
    expect_refusal "--sim-image needs --simulate"
    run nfc read 40 -o x.bin --simulate --sim-fault melted
    expect_refusal "unknown --sim-fault"
    head -c 577 /dev/zero >x.bin
    run nfc write 40 x.bin --simulate --pin 98x7
    expect_refusal "--pin must be a whole number"
    ! grep -qF "98x7" err || fail "a malformed PIN was repeated"
    run --flavor radio nfc readers --simulate
    expect_refusal "unknown flavor"
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
