#!/usr/bin/env bash
# Checks of "vekcfg report": the PDF of a configuration image, read back with
# poppler's pdfinfo and pdftotext.
# usage: report_cli_test.sh VEKCFG CASE SOURCE_DIR
set -u

source "$(dirname "${BASH_SOURCE[0]}")/cli_test_lib.sh"
cli_test_setup "$@"

case "$case_name" in
one_page)
    make_image 101 "$work/image.bin"
    run report 101 "$work/image.bin" -o "$work/out.pdf"
    [ "$status" -eq 0 ] || fail "exit status $status"
    pdfinfo "$work/out.pdf" >"$work/info" || fail "pdfinfo cannot read the report"
    grep -q '^Pages: *1$' "$work/info" || fail "not one page: $(grep Pages "$work/info")"
    grep -qE 'Page size: +595(\.28)? x 84(1\.89|2) pts \(A4\)' "$work/info" || fail "not A4: $(grep 'Page size' "$work/info")"
    pdftotext "$work/out.pdf" "$work/text" || fail "pdftotext cannot read the report"
    for expected in "report — VX-11 USB" "Serial number" "Inputs" "Filters (4 of 20 in use)" "Outputs" "Extras"; do
        grep -qF -- "$expected" "$work/text" || fail "report text lacks: $expected"
    done
    ;;
in_french_with_details)
    make_image 101 "$work/image.bin"
    run report 101 "$work/image.bin" -o "$work/out.pdf" --lang fr --installer "Anna Rossi" --site "Via Roma 5"
    [ "$status" -eq 0 ] || fail "exit status $status"
    pdftotext "$work/out.pdf" "$work/text" || fail "pdftotext cannot read the report"
    # (the PDF joins "fi" into one glyph: the title is matched around it)
    for expected in "Rapport de con" "uration — VX-11 USB" "Numéro de série" "Entrées" "Filtres (4 sur 20 utilisés)" \
        "Sorties" "Installateur" "Anna Rossi" "Via Roma 5"; do
        grep -qF -- "$expected" "$work/text" || fail "report text lacks: $expected"
    done
    for english in "Serial number" "Inputs" "Outputs" "Report date"; do
        ! grep -qF -- "$english" "$work/text" || fail "the French report still says: $english"
    done
    grep -qF "Company" "$work/text" && fail "an empty detail is on the report"
    run report 101 "$work/image.bin" -o "$work/other.pdf" --lang de
    expect_refusal "--lang de is not a language of the report"
    ;;
plan_option)
    make_image 101 "$work/image.bin"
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
    make_image 101 "$work/image.bin"
    printf '\146' | dd of="$work/image.bin" bs=1 seek=1 conv=notrunc status=none
    run report 101 "$work/image.bin" -o "$work/out.pdf"
    expect_refusal "made for another model (model byte 102)"
    [ ! -e "$work/out.pdf" ] || fail "a report was written for a refused image"
    ;;
missing_output)
    make_image 101 "$work/image.bin"
    run report 101 "$work/image.bin"
    expect_refusal "missing -o"
    ;;
unknown_plan)
    make_image 101 "$work/image.bin"
    run report 101 "$work/image.bin" -o "$work/out.pdf" --plan 9
    expect_refusal "--plan 9 does not exist"
    ;;
*)
    fail "unknown case"
    ;;
esac
exit 0
