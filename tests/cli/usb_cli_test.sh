#!/usr/bin/env bash
# Checks of "vekcfg list", "vekcfg read" and "vekcfg write" against the
# simulated amplifier set (--simulate: model 101 protected by PIN 123, no
# global password), with the source tree's assets. Backups go to a folder of
# the test's own (XDG_DATA_HOME).
# usage: usb_cli_test.sh VEKCFG CASE SOURCE_DIR
set -u

source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
cli_test_setup "$@"
cd "$work" || exit 1
export XDG_DATA_HOME="$work/data"
backups="$XDG_DATA_HOME/VEK/vekusb/backups"

# The simulated 101 (user PIN 123, bytes 22-23) with its image stored in
# sim.img and global password 987 (bytes 18-19).
protected_device() {
    run read 101 -o sim.img --simulate --pin 123
    expect_status 0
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
quiet_on_success)
    # A command that succeeds says so on stdout and leaves stderr empty: the
    # simulated amplifiers, the registry and the exchange log below warnings.
    for command in "list" "read 101 -o image.bin --pin 123" "write 101 image.bin --pin 123" \
        "read 102 -o other.bin"; do
        read -ra words <<<"$command"
        run "${words[@]}" --simulate
        case_name="quiet_on_success: $command"
        expect_status 0
        [ -s out ] || fail "no result on stdout"
        [ ! -s err ] || fail "stderr is not empty: $(head -c 300 err)"
    done
    run -v read 102 -o other.bin --simulate
    grep -qF "[USB COMMAND][USB_CMD_READCFG]" err || fail "-v does not show the exchange trail"
    ;;
read_unprotected)
    run read 102 -o image.bin --simulate
    expect_status 0
    [ "$(size_of image.bin)" -eq 577 ] || fail "image is not 577 bytes"
    grep -qF "VX-12 USB (102): 577 bytes read into image.bin" out || fail "no confirmation"
    ;;
write_round_trip)
    run read 102 -o image.bin --simulate
    printf '\x03' | dd of=image.bin bs=1 seek=104 conv=notrunc status=none  # the output attenuation
    run write 102 image.bin --simulate --sim-image sim.img
    expect_status 0
    cmp -s image.bin sim.img || fail "the simulated device does not hold the image written"
    grep -qF "identity was kept" out || fail "the output does not say that the identity was kept"
    run read 102 -o back.bin --simulate --sim-image sim.img
    expect_status 0
    cmp -s image.bin back.bin || fail "reading back gives another image"
    ;;
write_keeps_identity)
    # A description shown and encoded again carries no PINs, no serial and
    # no barcode: the write keeps the device's own.
    run read 101 -o sim.img --simulate --pin 123
    put_word sim.img 18 987
    cp sim.img before.img
    "$vekcfg" --assets "$source_dir" show 101 sim.img --json >desc.json 2>/dev/null || fail "show --json failed"
    "$vekcfg" --assets "$source_dir" encode 101 desc.json -o encoded.img >/dev/null 2>&1 || fail "encode failed"
    [ "$(word_at encoded.img 22)" -eq 0 ] || fail "the encoded description carries a PIN"
    run write 101 encoded.img --simulate --sim-image sim.img --pin 987
    expect_status 0
    for offset in 18 22 14 16; do
        [ "$(word_at sim.img $offset)" = "$(word_at before.img $offset)" ] || fail "identity word at $offset changed"
    done
    cmp -s <(dd if=sim.img bs=1 skip=24 count=20 status=none) <(dd if=before.img bs=1 skip=24 count=20 status=none) ||
        fail "the barcode changed"
    cmp -s sim.img before.img || fail "settings unchanged, yet the device's image changed"
    grep -qF "backup of the device's previous settings" out || fail "the output does not name the backup"
    backup=$(ls "$backups"/*.txt 2>/dev/null | head -n 1)
    [ -n "$backup" ] || fail "no backup in $backups"
    [ "$(size_of "$backup")" -eq 577 ] || fail "the backup is not an image"
    [ "$(word_at "$backup" 22)" -eq 0 ] && [ "$(word_at "$backup" 18)" -eq 0 ] || fail "the backup holds a password"
    ;;
defaults_keep_serial)
    # The model's defaults (serial 0, no barcode) written to a unit leave its serial.
    run read 102 -o before.img --simulate --sim-image sim.img
    "$vekcfg" --assets "$source_dir" show 102 --json >desc.json 2>/dev/null || fail "show --json failed"
    "$vekcfg" --assets "$source_dir" encode 102 desc.json -o defaults.img >/dev/null 2>&1 || fail "encode failed"
    run write 102 defaults.img --simulate --sim-image sim.img
    expect_status 0
    run show 102 sim.img
    grep -qF "serial 1102" out || fail "the unit's serial number 1102 is gone"
    ;;
verbatim_other_unit)
    run read 102 -o own.img --simulate
    cp own.img other.img
    put_word other.img 14 4242   # another unit's serial number
    run write 102 other.img --simulate --sim-image sim.img --verbatim
    expect_refusal "serial"
    [ ! -e sim.img ] || fail "something was written"
    run write 102 other.img --simulate --sim-image sim.img --verbatim --force
    expect_status 0
    cmp -s other.img sim.img || fail "a forced verbatim write did not write the image as given"
    # The unit now has that serial number: its own image goes back verbatim.
    run write 102 other.img --simulate --sim-image sim.img --verbatim
    expect_status 0
    ;;
write_outside_limits)
    # Model 102 (layout versione3): byte 106 is the first output's VHF attenuation.
    run read 102 -o image.bin --simulate
    printf '\xc8' | dd of=image.bin bs=1 seek=106 conv=notrunc status=none
    run write 102 image.bin --simulate --sim-image sim.img
    expect_status 2
    [ ! -s out ] || fail "a refused command printed results"
    grep -qF "outside the model's limits" err || fail "the refusal does not say why"
    grep -qF "200" err || fail "the value outside the limits is not listed"
    [ ! -e sim.img ] || fail "something was written"
    ;;
pin_zero_opens_nothing)
    run read 101 -o out.bin --simulate --pin 0
    expect_failure "wrong PIN"
    [ ! -e out.bin ] || fail "PIN 0 opened a unit whose global password was never set"
    ;;
protected_without_pin)
    protected_device
    run read 101 -o out.bin --simulate --sim-image sim.img
    expect_refusal "give its PIN with --pin"
    [ ! -e out.bin ] || fail "an image was saved without the PIN"
    ;;
protected_wrong_pin)
    protected_device
    run read 101 -o out.bin --simulate --sim-image sim.img --pin 124
    expect_failure "wrong PIN"
    [ ! -e out.bin ] || fail "an image was saved with a wrong PIN"
    run write 101 sim.img --simulate --sim-image sim.img --pin 122
    expect_failure "wrong PIN"
    cmp -s sim.img before.img || fail "the device changed after a wrong PIN"
    ;;
pin_exit_codes)
    # How each PIN mistake ends: a wrong PIN is the device refusing (exit 1),
    # a missing or malformed PIN is bad input (exit 2). Each has its own
    # message, none repeats the PIN given, and the device keeps its image.
    protected_device
    cp before.img image.bin
    while IFS='|' read -r expected message pin command; do
        read -ra words <<<"$command"
        pin_args=()
        [ "$pin" = "-" ] || pin_args=(--pin "$pin")
        run "${words[@]}" "${pin_args[@]}" --simulate --sim-image sim.img
        case_name="pin_exit_codes: $command, PIN '$pin'"
        expect_status "$expected"
        expect_error_line "$message"
        [ "$pin" = "-" ] || ! grep -qwF -- "$pin" err || fail "the PIN given was repeated"
        [ ! -e out.bin ] || fail "an image was saved"
        cmp -s sim.img before.img || fail "the device's image changed"
    done <<'TABLE'
1|Wrong Password! (wrong PIN: it opens neither password of the device; nothing read)|456|read 101 -o out.bin
1|Wrong Password! (wrong PIN: it opens neither password of the device; nothing written)|456|write 101 image.bin
1|Wrong Password!|0|write 101 image.bin
2|the device is protected by a PIN: give its PIN with --pin|-|read 101 -o out.bin
2|the device is protected by a PIN: give its PIN with --pin|-|write 101 image.bin
2|--pin must be a whole number from 0 to 999|98x7|read 101 -o out.bin
2|--pin must be a whole number from 0 to 999|4567|write 101 image.bin
2|--pin must be a whole number from 0 to 999|-45|write 101 image.bin
2|--pin must be a whole number from 0 to 999| 456|read 101 -o out.bin
TABLE
    ;;
protected_user_or_global_pin)
    protected_device
    for pin in 123 987; do
        # -v: the packet trail is part of the debug output
        run -v read 101 -o "out$pin.bin" --simulate --sim-image sim.img --pin "$pin"
        expect_status 0
        cmp -s "out$pin.bin" before.img || fail "PIN $pin: not the device's image"
    done
    grep -qF '[RX#0] received: [' err || fail "no packet line in the log"
    grep -F '[RX#0] received: [' err | grep -qF '*, *' || fail "password bytes are not hidden in the log"
    ;;
not_connected)
    run read 102 -o x.bin --simulate --sim-fault absent
    expect_failure "not connected"
    ;;
no_permission)
    run read 102 -o x.bin --simulate --sim-fault no-permission
    expect_failure "sudo udevadm control --reload-rules && sudo udevadm trigger"
    grep -qF "70-vek-amplifier.rules" err || fail "the udev rule is not named"
    ;;
timeout)
    run read 102 -o x.bin --simulate --sim-fault timeout
    expect_failure "time-out"
    [ ! -e x.bin ] || fail "a partial image was saved"
    ;;
short_packet)
    run read 102 -o x.bin --simulate --sim-fault short
    expect_failure "short image"
    [ ! -e x.bin ] || fail "a shifted image was saved"
    ;;
unplugged)
    run read 102 -o x.bin --simulate --sim-fault unplugged
    expect_failure "not connected"
    ;;
write_unconfirmed)
    run read 102 -o image.bin --simulate
    for fault in no-final-ack timeout; do
        run write 102 image.bin --simulate --sim-fault "$fault"
        expect_failure "may not hold the image"
    done
    ;;
write_every_fault)
    # Each way the simulated amplifier misbehaves during a write: exit 1,
    # the failure in its own words, the device's image as it was.
    run read 102 -o sim.img --simulate
    cp sim.img before.img
    cp sim.img image.bin
    put_byte image.bin 104 3  # the output attenuation
    for case_fault in "absent:not connected" "no-permission:udevadm" "timeout:time-out" \
        "short:Error waiting ACK (the acknowledgment of the write command came with 32 of 64 bytes" \
        "unplugged:not connected" "no-final-ack:may not hold the image"; do
        run write 102 image.bin --simulate --sim-image sim.img --sim-fault "${case_fault%%:*}"
        expect_failure "${case_fault#*:}"
        cmp -s sim.img before.img || fail "${case_fault%%:*}: the device's image changed"
    done
    run write 102 image.bin --simulate --sim-image sim.img
    expect_status 0
    cmp -s sim.img image.bin || fail "the write after the faults did not go through"
    ;;
write_short_image)
    head -c 300 /dev/zero >short.bin
    run write 101 short.bin --simulate
    expect_refusal "short image"
    ;;
write_no_edit_keeps_every_byte)
    # A unit holds bytes of its own outside the settings: READ then WRITE
    # with no edit leaves it byte for byte as it was.
    run read 101 -o sim.img --simulate --pin 123
    cp sim.img before.img
    cp sim.img image.bin
    run write 101 image.bin --simulate --sim-image sim.img --pin 123
    expect_status 0
    cmp -s sim.img before.img || fail "a write with no edit changed the unit"
    # One setting changed: only its byte moves.
    put_byte image.bin 96 7  # the output attenuation (version 5)
    run write 101 image.bin --simulate --sim-image sim.img --pin 123
    expect_status 0
    [ "$(cmp -l sim.img before.img | wc -l)" -eq 1 ] || fail "more than the edited byte changed"
    ;;
read_write_every_model)
    # Every USB model of the catalogue: READ then WRITE with no edit leaves
    # the unit byte for byte as it was.
    for model in 101 1010 102 103; do
        rm -f sim.img
        pin=(); [ "$model" = 101 ] && pin=(--pin 123)
        run read "$model" -o sim.img --simulate "${pin[@]}"
        expect_status 0
        cp sim.img before.img
        run write "$model" sim.img --simulate --sim-image sim.img "${pin[@]}"
        expect_status 0
        cmp -s sim.img before.img || fail "model $model: a write with no edit changed the unit"
    done
    ;;
write_unmapped_bytes)
    # Bytes no setting of the model writes are refused with their meaning,
    # before the device is touched (model 102, version 3 layout).
    run read 102 -o sim.img --simulate
    cp sim.img before.img
    for case_byte in "6:2:the output monitor: 2" "49:17:input type 17" "129:86:fed by input 86" \
        "106:3:VHF attenuation, which the model does not offer"; do
        IFS=: read -r offset value told <<<"$case_byte"
        cp before.img image.bin
        put_byte image.bin "$offset" "$value"
        run write 102 image.bin --simulate --sim-image sim.img
        expect_status 2
        [ ! -s out ] || fail "byte $offset: a refused command printed results"
        grep -qF -- "$told" err || fail "byte $offset: the refusal does not say '$told'"
        cmp -s sim.img before.img || fail "byte $offset: the device's image changed"
    done
    ;;
write_model_pair_refused)
    # 101 and 1010 run different firmware: neither takes the other's image.
    run read 101 -o image.bin --simulate --pin 123
    run write 1010 image.bin --simulate --sim-image sim.img
    expect_refusal "made for another model"
    [ ! -e sim.img ] || fail "something was written"
    ;;
unknown_options)
    # A typo never reaches a device as a default: an option the command does
    # not know is refused with the usage, and a misplaced PIN is not echoed.
    run read 101 -o x.bin --simulat --pin 123
    expect_refusal "unknown option --simulat for read"
    [ ! -e x.bin ] || fail "the typo read a device"
    grep -qF "usage: vekcfg" err || fail "the usage is not shown"
    run write 101 x.bin --simulate --verbatum
    expect_refusal "unknown option --verbatum"
    run show 101 --pin 987
    expect_refusal "unknown option --pin for show"
    ! grep -qF 987 err || fail "a misplaced PIN was echoed"
    ;;
sim_image_writers_at_once)
    # Four runs write one simulated unit (--sim-image) at once. Each holds the
    # unit from loading it to storing it, so they take turns: every run's
    # backup holds what the run before it wrote, and no write is lost
    # without a trace (output A's attenuation: 10 at first, then 20-23).
    export XDG_RUNTIME_DIR="$work/run"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    "$vekcfg" --assets "$source_dir" show 102 --json >desc.json 2>/dev/null || fail "show --json failed"
    for i in 0 1 2 3; do
        python3 - desc.json "$((20 + i))" "edit$i.json" <<'PY' || fail "cannot edit the description"
import json, sys
d = json.load(open(sys.argv[1]))
d['outputs'][0]['att']['value'] = int(sys.argv[2])
json.dump(d, open(sys.argv[3], "w"))
PY
        "$vekcfg" --assets "$source_dir" encode 102 "edit$i.json" -o "edit$i.img" >/dev/null 2>&1 || fail "encode failed"
    done
    pids=()
    for i in 0 1 2 3; do
        "$vekcfg" --assets "$source_dir" write 102 "edit$i.img" --simulate --sim-image sim.img >"out$i" 2>"err$i" &
        pids+=($!)
    done
    for i in 0 1 2 3; do
        wait "${pids[$i]}" || { cat "err$i" >err; fail "writer $i failed"; }
    done
    attenuations=()
    for image in "$backups"/*.txt sim.img; do
        "$vekcfg" --assets "$source_dir" show 102 "$image" --json >shown.json 2>/dev/null || fail "cannot show $image"
        attenuations+=("$(python3 -c "import json; print(json.load(open('shown.json'))['outputs'][0]['att']['value'])")")
    done
    found=$(printf '%s\n' "${attenuations[@]}" | sort -n | tr '\n' ' ')
    [ "$found" = "10 20 21 22 23 " ] || fail "backups and unit hold attenuations $found, not 10 20 21 22 23"
    ;;
sim_image_one_lock)
    # The file of --sim-image names one unit to lock, whether a run finds it
    # or creates it, and whichever way its path is written.
    export XDG_RUNTIME_DIR="$work/run"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    "$vekcfg" --assets "$source_dir" show 102 --json >desc.json 2>/dev/null || fail "show --json failed"
    "$vekcfg" --assets "$source_dir" encode 102 desc.json -o edit.img >/dev/null 2>&1 || fail "encode failed"
    run write 102 edit.img --simulate --sim-image sim.img
    expect_status 0
    [ -e sim.img ] || fail "the simulated unit's image was not stored"
    run write 102 edit.img --simulate --sim-image ./sim.img
    expect_status 0
    run write 102 edit.img --simulate --sim-image "$work/sim.img"
    expect_status 0
    locks=$(find "$XDG_RUNTIME_DIR/vek-units" -name 'image-*.lock' | wc -l)
    [ "$locks" -eq 1 ] || fail "one simulated unit was locked under $locks names"
    ;;
files_owner_only)
    # An image holds the unit's PINs: a new file is its owner's alone, and a
    # file written over keeps its own mode (never wider).
    umask 022
    run read 101 -o new.bin --simulate --pin 123
    expect_status 0
    [ "$(stat -c %a new.bin)" = 600 ] || fail "a new image file is $(stat -c %a new.bin), not 600"
    touch old.bin && chmod 640 old.bin
    run read 101 -o old.bin --simulate --pin 123
    [ "$(stat -c %a old.bin)" = 640 ] || fail "an image written over changed its mode to $(stat -c %a old.bin)"
    chmod 600 old.bin
    run read 101 -o old.bin --simulate --pin 123
    [ "$(stat -c %a old.bin)" = 600 ] || fail "an owner-only image was widened to $(stat -c %a old.bin)"
    run write 101 new.bin --simulate --sim-image sim.img --pin 123
    [ "$(stat -c %a sim.img)" = 600 ] || fail "a new --sim-image file is $(stat -c %a sim.img), not 600"
    ;;
passwd)
    # The PIN change of the application, from the command line.
    run read 101 -o sim.img --simulate --pin 123
    run passwd 101 --pin 123 --new-pin 456 --simulate --sim-image sim.img
    expect_status 0
    expect_out "the PIN was changed and the device confirmed it"
    [ "$(word_at sim.img 22)" -eq 456 ] || fail "the unit does not hold the new PIN"
    run read 101 -o x.bin --simulate --sim-image sim.img --pin 456
    expect_status 0
    run passwd 101 --pin 123 --new-pin 7 --simulate --sim-image sim.img
    expect_failure "wrong PIN"
    [ "$(word_at sim.img 22)" -eq 456 ] || fail "a wrong PIN changed the PIN"
    # "-" reads the PINs from standard input, the current one first.
    printf '456\n0\n' | "$vekcfg" --assets "$source_dir" passwd 101 --pin - --new-pin - --simulate \
        --sim-image sim.img >out 2>err
    status=$?
    expect_status 0
    [ "$(word_at sim.img 22)" -eq 0 ] || fail "PIN 0 did not remove the protection"
    ! grep -qF "456" out err || fail "a PIN was printed"
    run passwd 101 --simulate --sim-image sim.img
    expect_refusal "--new-pin"
    run passwd 101 --new-pin 12x4 --simulate --sim-image sim.img
    expect_refusal "--new-pin must be a whole number"
    ! grep -qF "12x4" err || fail "a malformed PIN was repeated"
    ;;
write_foreign_image)
    run read 101 -o image.bin --simulate --pin 123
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
    run read 101 -o x.bin --simulate --pin 98x7
    expect_refusal "--pin must be a whole number"
    ! grep -qF "98x7" err || fail "a malformed PIN was repeated"
    run write 102 x.bin --simulate --force
    expect_refusal "--force goes with --verbatim"
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
