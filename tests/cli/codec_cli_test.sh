#!/usr/bin/env bash
# Checks of "vekcfg show" and "vekcfg encode".
# usage: codec_cli_test.sh VEKCFG CASE SOURCE_DIR
set -u

source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
cli_test_setup "$@"

# Images of model 101 use the version 5 layout: user password at 22-23,
# global password at 18-19, first filter's channel bytes from 130.

# Changes a JSON file with a Python statement on its object d.
edit_json() {
    python3 - "$1" "$2" <<'PY' || fail "cannot edit $1"
import json, sys
path, change = sys.argv[1], sys.argv[2]
with open(path) as f:
    d = json.load(f)
exec(change)
with open(path, "w") as f:
    json.dump(d, f)
PY
}

case "$case_name" in
show_summary)
    run show 101
    expect_status 0
    expect_out 'Model 101 "VX-11 USB" (DSPUSB), layout versione5'
    expect_out "user password: not protected"
    expect_out "E35 (586 MHz) -> E35 (586 MHz)"
    ;;
round_trip)
    make_image 101 "$work/img"
    [ "$(stat -c %s "$work/img")" -eq 577 ] || fail "image is not 577 bytes"
    [ "$(byte_at "$work/img" 0)" -eq 121 ] || fail "no start marker"
    [ "$(byte_at "$work/img" 576)" -eq 121 ] || fail "no end marker"
    run show 101 "$work/img"
    expect_status 0
    expect_out "E08 (198.5 MHz) -> E08 (198.5 MHz)"
    expect_out "E35 (586 MHz) -> E35 (586 MHz)"
    # The encoder's section headings are not errors: not on stderr by default.
    ! grep -qE '\] (CORE|INPUTS|OUTPUT|EXTRAS|CSS)$' "$work/err" || fail "section headings on stderr: $(head -c 200 "$work/err")"
    ;;
usb_read_length)
    # A USB read carries 640 bytes; the image is the first 577.
    make_image 101 "$work/img"
    head -c 63 /dev/zero >>"$work/img"
    run show 101 "$work/img"
    expect_status 0
    expect_out "Filters (4 of 20 in use)"
    ;;
passwords_never_shown)
    make_image 101 "$work/img"
    poke "$work/img" 22 '\357\276'   # user password 0xBEEF = 48879
    poke "$work/img" 18 '\376\312'   # global password 0xCAFE = 51966
    run show 101 "$work/img"
    expect_status 0
    expect_out "user password: protected"
    run show 101 "$work/img" --json
    expect_status 0
    expect_out '"psw_gbl": null'
    expect_out '"psw_usr": null'
    run show 101 "$work/img"
    "$vekcfg" --assets "$source_dir" show 101 "$work/img" --json >>"$work/out" 2>>"$work/err"
    if grep -qiE '48879|51966|beef|cafe|239, 190|254, 202' "$work/out" "$work/err"; then
        fail "a password value was printed"
    fi
    ;;
null_password_encodes_as_zero)
    make_image 101 "$work/img"
    for pos in 18 19 22 23; do
        [ "$(byte_at "$work/img" $pos)" -eq 0 ] || fail "password byte $pos is not 0"
    done
    ;;
channel_outside_plan)
    make_image 102 "$work/img"
    poke "$work/img" 129 '\001'       # first filter fed by input 1
    poke "$work/img" 130 '\310\311'   # channel bytes 200 and 201 (version 3)
    run show 102 "$work/img"
    expect_status 0
    expect_out "channel index 200 (not in plan"
    expect_out "channel index 201 (not in plan"
    # Shown as the device holds it, and marked.
    expect_out "OUTSIDE THE MODEL'S LIMITS"
    expect_out "filter 0: input channel 200 (allowed 0..57)"
    expect_out "filter 0: output channel 201 (allowed 0..57)"
    ;;
show_other_model)
    make_image 101 "$work/img"
    poke "$work/img" 1 '\146'        # model byte 102
    run show 101 "$work/img"
    expect_refusal "made for another model (model byte 102), not for VX-11 USB (101)"
    ;;
show_model_pair)
    # Models 101 and 1010 run different firmware: an image of one is no
    # configuration of the other, both ways.
    make_image 101 "$work/img"
    run show 1010 "$work/img"
    expect_refusal "made for another model"
    make_image 1010 "$work/img"
    run show 101 "$work/img"
    expect_refusal "made for another model"
    ;;
show_random_bytes)
    head -c 577 /dev/urandom >"$work/img"
    poke "$work/img" 0 '\000'
    run show 101 "$work/img"
    expect_refusal "is not a configuration image"
    ;;
encode_out_of_range)
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null
    edit_json "$work/desc.json" 'd["inputs"][0]["att"]["value"] = 276; d["info"]["serial"] = 65536'
    run encode 101 "$work/desc.json" -o "$work/img"
    expect_status 2
    grep -qF "input 0 VHF/UHF: attenuation 276 (allowed 0..20)" "$work/err" || fail "attenuation not listed"
    grep -qF "serial number 65536 (allowed 0..65535)" "$work/err" || fail "serial not listed"
    [ ! -e "$work/img" ] || fail "an image was written"
    ;;
encode_widened_range)
    # The limits are the model's, not the ones the file carries.
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null
    edit_json "$work/desc.json" 'd["inputs"][0]["att"]["max"] = 300; d["inputs"][0]["att"]["value"] = 276'
    run encode 101 "$work/desc.json" -o "$work/img"
    expect_status 2
    grep -qF "attenuation 276 (allowed 0..20)" "$work/err" || fail "attenuation not listed"
    [ ! -e "$work/img" ] || fail "an image was written"
    ;;
encode_missing_input)
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null
    edit_json "$work/desc.json" 'del d["inputs"][2]'
    run encode 101 "$work/desc.json" -o "$work/img"
    expect_status 2
    grep -qF "it lists 7 inputs; VX-11 USB (101) has 8" "$work/err" || fail "missing input not named"
    [ ! -e "$work/img" ] || fail "an image was written"
    ;;
encode_wrong_layout)
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null
    edit_json "$work/desc.json" 'd["cfgversion"] = "versione3"'
    run encode 101 "$work/desc.json" -o "$work/img"
    expect_status 2
    grep -qF 'image layout "versione3"' "$work/err" || fail "layout not named"
    [ ! -e "$work/img" ] || fail "an image was written"
    ;;
encode_too_deep)
    { printf '{"name": '; head -c 100000 /dev/zero | tr '\0' '['; } >"$work/deep.json"
    run encode 101 "$work/deep.json" -o "$work/img"
    expect_refusal "levels deep"
    [ ! -e "$work/img" ] || fail "an image was written"
    ;;
plan_option)
    run show 101 --plan 1
    expect_status 0
    expect_out 'channel plan 1 "UK"'
    run show 101 --plan 7
    expect_refusal "--plan 7 does not exist"
    ;;
image_too_short)
    head -c 100 /dev/zero >"$work/short"
    run show 101 "$work/short"
    expect_refusal "the image holds 100 bytes; a configuration of VX-11 USB (101) holds 577"
    ;;
image_missing)
    run show 101 "$work/nothing"
    expect_refusal "cannot read image"
    ;;
unknown_model)
    run show 999
    expect_refusal "no description for model 999"
    ;;
encode_bad_json)
    printf 'old image' >"$work/img"
    printf '{"name": ' >"$work/bad.json"
    run encode 101 "$work/bad.json" -o "$work/img"
    expect_refusal "is not valid JSON"
    [ "$(cat "$work/img")" = "old image" ] || fail "the existing file was changed"
    ;;
encode_incomplete_description)
    printf 'old image' >"$work/img"
    printf '{"name": "X", "deviceId": 101, "type": "DSPUSB"}' >"$work/part.json"
    run encode 101 "$work/part.json" -o "$work/img"
    expect_refusal "inputs"
    [ "$(cat "$work/img")" = "old image" ] || fail "the existing file was changed"
    [ -z "$(ls -A "$work" | grep '^\.img\.')" ] || fail "a temporary file was left behind"
    ;;
encode_wrong_model)
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null
    run encode 102 "$work/desc.json" -o "$work/img"
    expect_refusal "describes model 101, not VX-12 USB (102)"
    [ ! -e "$work/img" ] || fail "an image was written"
    ;;
encode_without_output)
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null
    run encode 101 "$work/desc.json"
    expect_refusal "missing -o"
    ;;
encode_unwritable_target)
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null
    run encode 101 "$work/desc.json" -o "$work/no/such/folder/img"
    expect_refusal "cannot write"
    ;;
encode_owner_only)
    # An encoded image holds the PINs of its description: a new file is its
    # owner's alone whatever the umask, a file written over keeps its mode,
    # and no temporary file is left beside it.
    umask 022
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null
    run encode 101 "$work/desc.json" -o "$work/new.img"
    expect_status 0
    [ "$(stat -c %a "$work/new.img")" = 600 ] || fail "a new image is $(stat -c %a "$work/new.img"), not 600"
    touch "$work/old.img" && chmod 640 "$work/old.img"
    run encode 101 "$work/desc.json" -o "$work/old.img"
    expect_status 0
    [ "$(stat -c %a "$work/old.img")" = 640 ] || fail "an image written over is $(stat -c %a "$work/old.img"), not 640"
    [ "$(stat -c %s "$work/old.img")" -eq 577 ] || fail "the image written over is not 577 bytes"
    ! ls -A "$work" | grep -q '^\.' || fail "a temporary file was left: $(ls -A "$work")"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 1
    ;;
esac
exit 0
