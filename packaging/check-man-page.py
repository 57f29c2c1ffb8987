#!/usr/bin/env python3
"""A manual page and its program's --help text name the same things.

usage: check-man-page.py PROGRAM MAN_PAGE [--commands]

Every option the --help text names (--long and -x) appears in the manual
page and every option the page names is one --help names; with --commands,
every command of the usage lines ("  vekcfg show ...", "nfc read ...") has
an entry of its own in the page's COMMANDS section, and every entry there is
a command of --help. Options a program takes without listing them in its
usage (--help) may appear in the page.
"""
import re
import subprocess
import sys

ALWAYS_ALLOWED = {"--help"}
OPTION = re.compile(r"(?<![\w-])(--?[a-zA-Z][a-zA-Z-]*)")


def man_text(path):
    """The page's text with roff escapes and requests taken away."""
    lines = []
    for line in open(path, encoding="utf-8"):
        line = re.sub(r"\\f[BIRP]", "", line)
        line = line.replace("\\-", "-").replace("\\(aq", "'").replace("\\(rs", "\\")
        line = line.replace("\\(en", "-")
        lines.append(line.rstrip("\n"))
    return lines


def options_in(text):
    found = set()
    for m in OPTION.finditer(text):
        word = m.group(1)
        # "-" alone (standard input) is no option; words such as "e-mail"
        # never match, the dash has to start the word.
        if word.startswith("--") or len(word) == 2:
            found.add(word)
    return found


def help_commands(help_text, program):
    commands = set()
    for line in help_text.splitlines():
        m = re.match(r"\s+" + re.escape(program) + r" ([a-z]+)(.*)", line)
        if not m:
            continue
        name, rest = m.group(1), m.group(2)
        if name == "nfc":
            # "nfc readers | nfc read ID ... | nfc write ..."
            for sub in re.findall(r"(?:^|\|)\s*(?:nfc )?([a-z]+)", rest):
                commands.add("nfc " + sub)
        else:
            commands.add(name)
    return commands


def page_commands(lines):
    """The first words of each .TP entry in the COMMANDS section."""
    commands = set()
    section = None
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            section = line[3:].strip().strip('"')
            continue
        if section == "COMMANDS" and line.startswith(".TP") and i + 1 < len(lines):
            entry = re.sub(r"^\.[A-Z]+\s*", "", lines[i + 1]).replace('"', " ").split()
            if not entry:
                continue
            if entry[0] == "nfc" and len(entry) > 1:
                commands.add("nfc " + entry[1])
            else:
                commands.add(entry[0])
    return commands


def main():
    args = sys.argv[1:]
    with_commands = "--commands" in args
    args = [a for a in args if a != "--commands"]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, page = args
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        print(f"FAIL: {program} --help exited with {run.returncode}: {run.stderr.strip()}")
        return 1
    help_text = run.stdout
    lines = man_text(page)
    text = "\n".join(l for l in lines if not l.startswith(".\\\""))

    problems = []
    in_help = options_in(help_text)
    in_page = options_in(text)
    for o in sorted(in_help - in_page):
        problems.append(f"{o} is in --help but not in the manual page")
    for o in sorted(in_page - in_help - ALWAYS_ALLOWED):
        problems.append(f"{o} is in the manual page but not in --help")
    if with_commands:
        name = program.rsplit("/", 1)[-1]
        cmds_help = help_commands(help_text, name)
        cmds_page = page_commands(lines)
        if not cmds_help:
            problems.append("--help lists no commands")
        for c in sorted(cmds_help - cmds_page):
            problems.append(f"command '{c}' has no entry in the manual page's COMMANDS")
        for c in sorted(cmds_page - cmds_help):
            problems.append(f"the manual page's COMMANDS has '{c}', which --help does not list")
    for p in problems:
        print("FAIL: " + p)
    if problems:
        return 1
    print(f"ok: {len(in_help)} options" + (f", {len(cmds_help)} commands" if with_commands else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
