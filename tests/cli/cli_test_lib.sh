# Helpers shared by the vekcfg command-line checks (*_cli_test.sh), sourced
# by each of them. A script calls cli_test_setup with its three arguments
# (VEKCFG CASE SOURCE_DIR) before it runs anything; it may set
# vekcfg_options (an array) to options every run gets, and assets to another
# assets folder than the source tree's.

cli_test_setup() {
    vekcfg=$1
    case_name=$2
    source_dir=$3
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    vekcfg_options=()
}

fail() {
    echo "FAIL [$case_name]: $*" >&2
    echo "--- stdout (first lines)" >&2
    head -n 30 "$work/out" >&2 2>/dev/null
    echo "--- stderr (last lines)" >&2
    tail -n 5 "$work/err" >&2 2>/dev/null
    exit 1
}

# Runs vekcfg with the assets ($assets, else the source tree's) and the
# script's options; stdout to $work/out, stderr to $work/err, exit code in
# $status.
run() {
    "$vekcfg" --assets "${assets:-$source_dir}" "${vekcfg_options[@]}" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

expect_out() {
    grep -qF -- "$1" "$work/out" || fail "output does not contain: $1"
}

expect_out_line() {
    grep -qxF -- "$1" "$work/out" || fail "no output line: $1"
}

# Refused (bad input: exit 2) or failed (the device or the exchange: exit 1):
# nothing on stdout, last stderr line "vekcfg: ..." naming the problem.
expect_refusal() {
    expect_status 2
    expect_error_line "$1"
}
expect_failure() {
    expect_status 1
    expect_error_line "$1"
}
expect_error_line() {
    [ ! -s "$work/out" ] || fail "a refused command printed results"
    local last
    last=$(tail -n 1 "$work/err")
    [[ "$last" == "vekcfg: "* ]] || fail "last stderr line is not the error: $last"
    [[ "$last" == *"$1"* ]] || fail "error line does not mention '$1': $last"
}

# ---------------------------------------------------------------- image files

size_of() { wc -c <"$1" | tr -d ' '; }

# The byte value (decimal) at an offset of a file.
byte_at() {
    od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '
}

# The 16-bit word (low byte first) at an offset of a file.
word_at() {
    od -An -tu2 -j "$2" -N2 --endian=little "$1" | tr -d ' '
}

# Writes bytes given as printf escapes at an offset of a file.
poke() {
    printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Sets one byte (a decimal value) at an offset of a file.
put_byte() {
    poke "$1" "$2" "\\x$(printf %02x "$3")"
}

# Sets two bytes (low byte first) at an offset of a file.
put_word() {
    local file=$1 offset=$2 value=$3
    poke "$file" "$offset" "\\x$(printf %02x $((value & 255)))\\x$(printf %02x $((value >> 8)))"
}

# The shipped defaults of a model as a configuration image:
# make_image MODEL FILE.
make_image() {
    "$vekcfg" --assets "$source_dir" "${vekcfg_options[@]}" show "$1" --json >"$work/desc.json" 2>/dev/null ||
        fail "show --json failed"
    "$vekcfg" --assets "$source_dir" "${vekcfg_options[@]}" encode "$1" "$work/desc.json" -o "$2" >/dev/null 2>&1 ||
        fail "encode failed"
}
