#!/usr/bin/env bash
# Checks of "vekcfg plan": filters planned from a transmitter of the installed
# tables, a channel file or typed channels.
# usage: plan_cli_test.sh VEKCFG CASE SOURCE_DIR
set -u

source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
cli_test_setup "$@"

# Model 101 (VX-11 USB) with the European plan: UHF channel N is "EN".
case "$case_name" in
transmitter_encodes)
    # Crystal Palace: C22 C23 C25 C26 C28 C30 C35 C55 C56 (two of them 167 kHz low).
    [ -f /usr/share/dvb/dvb-t/uk-CrystalPalace ] || fail "the transmitter tables (dtv-scan-tables) are not installed"
    run plan 101 --input UHF1=uk-CrystalPalace -o "$work/desc.json"
    expect_status 0
    expect_out 'Input 1 UHF1: transmitter uk-CrystalPalace (9 multiplexes, table of 2018-08-30)'
    expect_out '"C28- ARQ B" (offset -167 kHz)'
    expect_out_line '  1: input 1 UHF1, E22 (482 MHz) to E23, width 2 channel(s)'
    expect_out_line '  8: input 1 UHF1, E55 (746 MHz) to E56, width 2 channel(s)'
    expect_out_line 'Unwanted channels passed: 0, conversions: 0'
    run encode 101 "$work/desc.json" -o "$work/img"
    expect_status 0
    run show 101 "$work/img"
    expect_status 0
    # Six planned filters and the model's own filters of the other inputs.
    expect_out "Filters (9 of 20 in use)"
    expect_out "input 1 UHF1, E28 (530 MHz) -> E28 (530 MHz)"
    ;;
channel_file)
    cat >"$work/scan.conf" <<'CONF'
[MUX ONE]
	DELIVERY_SYSTEM = DVBT
	FREQUENCY = 610000000
	BANDWIDTH_HZ = 8000000

[MUX TWO]
	DELIVERY_SYSTEM = DVBT
	FREQUENCY = 618166000
	BANDWIDTH_HZ = 8000000
CONF
    run plan 101 --input 2="$work/scan.conf"
    expect_status 0
    expect_out "Input 2 UHF2: channel file $work/scan.conf (2 multiplexes)"
    expect_out '"MUX TWO" (offset +166 kHz)'
    # UHF2's own filter (bank position 2) is replaced.
    expect_out_line '  2: input 2 UHF2, E38 (610 MHz) to E39, width 2 channel(s)'
    # The model's filter on UHF1 sends on E35 and E36, and stays: E36 on
    # UHF2 is converted around it.
    run plan 101 --input UHF2="36"
    expect_status 0
    expect_out_line 'Unwanted channels passed: 0, conversions: 1'
    ;;
two_inputs_convert)
    run plan 101 --input UHF1="30, 31" --input UHF2="31"
    expect_status 0
    expect_out 'conversions: 1'
    expect_out ', converted to '
    ;;
not_all_placed)
    # Channel 99 is in no plan, 300 MHz near no channel, E10 is VHF.
    run plan 101 --input UHF1="30, 50"
    expect_status 0
    run plan 101 --input UHF1="30, C99, 300.0"
    expect_status 3
    expect_out 'not used: "C99": the channel plan has no channel 99'
    expect_out 'not used: "300.0": 300 MHz is near no channel of the plan'
    run plan 101 --input VHF/UHF="E10, 8"
    expect_status 0
    run plan 101 --input UHF1="E10"
    expect_status 3
    expect_out 'E10 (212.5 MHz) "E10": not a channel of this input'"'"'s band'
    ;;
bad_input)
    run plan 101 --input UHF1=uk-NoSuchPlace
    expect_refusal "vekcfg: no transmitter uk-NoSuchPlace in the installed transmitter tables"
    run plan 101 --input NOSUCH=21
    expect_refusal "vekcfg: VX-11 USB (101) has no input NOSUCH"
    run plan 101 --input UHF1
    expect_refusal "vekcfg: --input takes INPUT=SOURCE: UHF1"
    run plan 101
    expect_refusal "vekcfg: missing --input INPUT=SOURCE (a transmitter, a channel file or a list of channels)"
    printf 'not a channel file\n\001\002' >"$work/junk.conf"
    run plan 101 --input UHF1="$work/junk.conf"
    expect_status 2
    run plan 101 --input UHF1=21 --plan 9
    expect_refusal "vekcfg: --plan 9 does not exist (0..2)"
    ;;
from_unit_keeps_other_settings)
    # A unit whose output attenuation and a second input's filter are not the
    # model's defaults: planning UHF1 onto its image keeps both.
    run read 1010 -o unit.bin --simulate --sim-image "$work/sim.img"
    expect_status 0
    run show 1010 unit.bin --json
    expect_status 0
    python3 - "$work/out" "$work/edited.json" <<'PY' || fail "cannot edit the unit's settings"
import json, sys
d = json.load(open(sys.argv[1]))
d["outputs"][0]["att"]["value"] = 3
json.dump(d, open(sys.argv[2], "w"))
PY
    run encode 1010 "$work/edited.json" -o edited.bin
    expect_status 0
    run write 1010 edited.bin --simulate --sim-image "$work/sim.img"
    expect_status 0
    run read 1010 -o unit.bin --simulate --sim-image "$work/sim.img"
    expect_status 0
    run plan 1010 --from unit.bin --input UHF1="30, 31" -o "$work/planned.json"
    expect_status 0
    run show 1010 unit.bin --json
    python3 - "$work/out" "$work/planned.json" <<'PY' || fail "the planned description changed more than the filter bank"
import json, sys
unit, planned = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
assert planned["outputs"][0]["att"]["value"] == 3, planned["outputs"][0]["att"]
for key in unit:
    if key != "slots":
        assert unit[key] == planned[key], key
PY
    printf 'short' >short.bin
    run plan 1010 --from short.bin --input UHF1=30
    expect_status 2
    grep -qF "short.bin is not a configuration of VX-11 USB/N (1010)" "$work/err" || fail "the refusal does not say why"
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
