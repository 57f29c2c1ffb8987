#!/usr/bin/env bash
# Checks of "vekcfg models", "vekcfg defaults", "vekcfg --version" and of
# where vekcfg finds its assets.
# usage: catalogue_cli_test.sh VEKCFG CASE SOURCE_DIR
set -u

source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
cli_test_setup "$@"

# A copy of the shipped assets that a case may break.
copy_assets() {
    mkdir -p "$work/assets_root"
    cp -r "$source_dir/assets" "$work/assets_root/"
    assets="$work/assets_root"
}

tab=$'\t'

case "$case_name" in
quiet_by_default)
    # Results on stdout, nothing else on stderr unless something is wrong;
    # the debug trail only with -v, and no colour codes in a file.
    run show 101
    expect_status 0
    [ ! -s "$work/err" ] || fail "stderr is not empty by default: $(head -c 200 "$work/err")"
    run -v show 101
    expect_status 0
    grep -qF "[channel_plans] Channel_Plans.getFromJsonAsset -> file: {" "$work/err" || fail "-v does not show the trail"
    grep -qF "[vek_device] VekDevice.getFromJsonAsset from file <" "$work/err" || fail "-v does not show the description"
    if grep -q $'\x1b\[' "$work/err"; then
        fail "colour codes written to a file"
    fi
    ;;
models_usb)
    run models
    expect_status 0
    expect_out_line "USB${tab}101${tab}DSPUSB${tab}VX-11 USB"
    expect_out_line "USB${tab}1010${tab}DSPUSB${tab}VX-11 USB/N"
    expect_out_line "Filters${tab}301${tab}Filter${tab}VX-F LTE"
    awk -F'\t' 'NF != 4 { exit 1 }' "$work/out" || fail "a line without exactly four tab-separated fields"
    ;;
models_dummy)
    run --flavor dummy models
    expect_status 0
    expect_out_line "NFC DSP${tab}4${tab}DSPNFC${tab}VX-4Q"
    expect_out_line "NFC DSP${tab}40${tab}DSPNFC${tab}VX-40"
    expect_out_line "KOVR${tab}12${tab}DSPKOVR${tab}VX-12K"
    ;;
models_bad_flavor)
    run --flavor radio models
    expect_refusal "unknown flavor"
    ;;
models_extra_argument)
    run models 101
    expect_refusal "takes no arguments"
    ;;
models_broken_catalogue)
    copy_assets
    printf '{"categories": [ {"name": "USB", "devices": [' >"$assets/assets/configs/device_list_vekusb.json"
    run models
    expect_refusal "device_list_vekusb.json"
    ;;
defaults_usb)
    run defaults 101
    expect_status 0
    python3 - "$work/out" <<'EOF' || fail "output is not the description of model 101 in written key order"
import json, sys
d = json.load(open(sys.argv[1]))
keys = ["name", "deviceId", "type", "inputs", "slotAvailableBands", "slots", "outputs", "extras", "info",
        "cfgversion", "nfconboard", "link2manual", "jumpNfcAck", "supportDAB", "dsqCfgAddress", "supportUBflags",
        "freqOffset", "newLib"]
assert list(d) == keys, list(d)
assert d["deviceId"] == 101 and d["type"] == "DSPUSB" and d["cfgversion"] == "versione5"
EOF
    head -n 2 "$work/out" | tail -n 1 | grep -q '^  "name": ' || fail "the JSON does not start with \"name\""
    ;;
defaults_dummy_new_library)
    # The dummy flavor reads its own folder; model 40 is only there.
    run --flavor dummy defaults 40
    expect_status 0
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["newLib"]["support"] is True' "$work/out" ||
        fail "model 40 is not the new-library description"
    run defaults 40
    expect_refusal "assets/configs/devs/vek/40.json"
    ;;
defaults_unknown_model)
    run defaults 99999
    expect_refusal "99999"
    ;;
defaults_filter)
    run defaults 301
    expect_refusal "catalogue-only"
    ;;
defaults_not_a_number)
    run defaults 1O1
    expect_refusal "model id"
    run defaults
    expect_refusal "model id"
    ;;
defaults_broken_description)
    copy_assets
    python3 - "$assets/assets/configs/devs/vek/101.json" <<'EOF'
import json, sys
d = json.load(open(sys.argv[1]))
del d["newLib"]
json.dump(d, open(sys.argv[1], "w"))
EOF
    run defaults 101
    expect_refusal "newLib"
    ;;
version)
    "$vekcfg" --version >"$work/out" 2>"$work/err"
    status=$?
    expect_status 0
    grep -qxE "vekcfg [0-9]+\.[0-9]+\.[0-9]+" "$work/out" || fail "--version printed: $(cat "$work/out")"
    ;;
assets_beside_program)
    # Installed layout: bin/vekcfg finds share/vekusb/assets from its own
    # folder, wherever that is, without --assets or VEK_ASSET_ROOT.
    mkdir -p "$work/pkg/bin" "$work/pkg/share/vekusb"
    cp "$vekcfg" "$work/pkg/bin/vekcfg"
    cp -r "$source_dir/assets" "$work/pkg/share/vekusb/"
    sed -i 's/"VX-11 USB"/"VX-11 USB (beside)"/' "$work/pkg/share/vekusb/assets/configs/device_list_vekusb.json"
    (cd / && env -u VEK_ASSET_ROOT "$work/pkg/bin/vekcfg" models) >"$work/out" 2>"$work/err"
    status=$?
    expect_status 0
    expect_out_line "USB${tab}101${tab}DSPUSB${tab}VX-11 USB (beside)"
    ;;
assets_missing)
    mkdir -p "$work/lone/bin"
    cp "$vekcfg" "$work/lone/bin/vekcfg"
    env -u VEK_ASSET_ROOT "$work/lone/bin/vekcfg" models >"$work/out" 2>"$work/err"
    status=$?
    expect_refusal "assets were not found in $work/lone/share/vekusb/assets"
    grep -q -- "--assets DIR or VEK_ASSET_ROOT" "$work/err" || fail "the refusal does not say how to name the assets"
    ;;
assets_environment)
    # VEK_ASSET_ROOT names the assets; --assets overrides it.
    copy_assets
    sed -i 's/"VX-11 USB"/"VX-11 USB (environment)"/' "$assets/assets/configs/device_list_vekusb.json"
    mkdir -p "$work/lone/bin"
    cp "$vekcfg" "$work/lone/bin/vekcfg"
    VEK_ASSET_ROOT="$assets" "$work/lone/bin/vekcfg" models >"$work/out" 2>"$work/err"
    status=$?
    expect_status 0
    expect_out_line "USB${tab}101${tab}DSPUSB${tab}VX-11 USB (environment)"
    VEK_ASSET_ROOT="$assets" "$work/lone/bin/vekcfg" --assets "$source_dir" models >"$work/out" 2>"$work/err"
    status=$?
    expect_status 0
    expect_out_line "USB${tab}101${tab}DSPUSB${tab}VX-11 USB"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 1
    ;;
esac
exit 0
