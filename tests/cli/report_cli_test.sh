#!/usr/bin/env bash
# Checks of "vekcfg report": the PDF of a configuration image, read back with
# poppler's pdfinfo and pdftotext.
# usage: report_cli_test.sh VEKCFG CASE SOURCE_DIR
set -u

vekcfg=$1
case_name=$2
source_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL [$case_name]: $*" >&2
    echo "--- stdout" >&2
    head -n 20 "$work/out" >&2 2>/dev/null
    echo "--- stderr (last lines)" >&2
    tail -n 5 "$work/err" >&2 2>/dev/null
    exit 1
}

run() {
    "$vekcfg" --assets "$source_dir" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

expect_refusal() {
    [ "$status" -eq 2 ] || fail "exit status $status, expected 2"
    local last
    last=$(tail -n 1 "$work/err")
    [[ "$last" == "vekcfg: "* ]] || fail "last stderr line is not the error: $last"
    [[ "$last" == *"$1"* ]] || fail "error line does not mention '$1': $last"
}

# The shipped defaults of model 101 as a 577-byte image.
make_image() {
    "$vekcfg" --assets "$source_dir" show 101 --json >"$work/desc.json" 2>/dev/null || fail "show --json failed"
    "$vekcfg" --assets "$source_dir" encode 101 "$work/desc.json" -o "$1" >/dev/null 2>&1 || fail "encode failed"
}

case "$case_name" in
one_page)
    make_image "$work/image.bin"
    run report 101 "$work/image.bin" -o "$work/out.pdf"
    [ "$status" -eq 0 ] || fail "exit status $status"
    pdfinfo "$work/out.pdf" >"$work/info" || fail "pdfinfo cannot read the report"
    grep -q '^Pages: *1$' "$work/info" || fail "not one page: $(grep Pages "$work/info")"
    grep -qE 'Page size: +595(\.28)? x 84(1\.89|2) pts \(A4\)' "$work/info" || fail "not A4: $(grep 'Page size' "$work/info")"
    pdftotext "$work/out.pdf" "$work/text" || fail "pdftotext cannot read the report"
    for expected in "Hello World: VX-11 USB" "Serial number" "Inputs" "Filters (4 of 20 in use)" "Outputs" "Extras"; do
        grep -qF -- "$expected" "$work/text" || fail "report text lacks: $expected"
    done
    ;;
plan_option)
    make_image "$work/image.bin"
    run report 101 "$work/image.bin" -o "$work/out.pdf" --plan 1
    [ "$status" -eq 0 ] || fail "exit status $status"
    pdftotext "$work/out.pdf" "$work/text" || fail "pdftotext cannot read the report"
    grep -qF "UK" "$work/text" || fail "the report does not name plan 1"
    ;;
short_image)
    head -c 10 /dev/zero >"$work/image.bin"
    run report 101 "$work/image.bin" -o "$work/out.pdf"
    expect_refusal "the image holds 10 bytes"
    [ ! -e "$work/out.pdf" ] || fail "a report was written for a refused image"
    ;;
other_model)
    make_image "$work/image.bin"
    printf '\146' | dd of="$work/image.bin" bs=1 seek=1 conv=notrunc status=none
    run report 101 "$work/image.bin" -o "$work/out.pdf"
    expect_refusal "made for another model (model byte 102)"
    [ ! -e "$work/out.pdf" ] || fail "a report was written for a refused image"
    ;;
missing_output)
    make_image "$work/image.bin"
    run report 101 "$work/image.bin"
    expect_refusal "missing -o"
    ;;
unknown_plan)
    make_image "$work/image.bin"
    run report 101 "$work/image.bin" -o "$work/out.pdf" --plan 9
    expect_refusal "--plan 9 does not exist"
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
