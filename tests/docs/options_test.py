#!/usr/bin/env python3
"""Each program's --help, man page and bash and zsh completions name the
same options and exit statuses, and the completions complete each option's
value by its kind.

Usage: options_test.py SOURCE_DIR WEXAPRO WEXAVIS
"""
import pathlib
import re
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(sys.argv[1]).resolve()
PROGRAMS = {"wexapro": sys.argv[2], "wexavis": sys.argv[3]}
BASH = SOURCE / "completions" / "wexabasic.bash"
ZSH = SOURCE / "completions" / "_wexabasic.zsh"

# The options that take a value, and the kind of value: what completing it
# offers in a folder holding FILES (folders: "sub").
KINDS = {
    "--events": "any file",
    "--output": "any file",
    "--edit": "wex",  # optional: "::" in its zsh argument word
    "--screenshot": "png",
    "--record": "gif webm mp4",
    "--slides": "pdf",
    "--paper": "words a4 letter",
    "--handout": "words 1 2 3 6",
    "--hold": "number",
    "--scaling": "words sharp nearest integer",
    "--screenshot-scale": "words native sharp",
    "--record-scale": "words native 4:3",
    "--slide-seconds": "number",
}
FILES = ["a.wex", "B.GIF", "c.webm", "d.mp4", "e.pdf", "f.png", "g.txt"]

failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures.append(what)


def same(what, got, want):
    got, want = set(got), set(want)
    detail = ""
    if got != want:
        detail = f" (missing {sorted(want - got)}, extra {sorted(got - want)})"
    check(got == want, what + detail)


def expected_values(kind):
    """What completing a value of KIND offers in the test folder."""
    if kind == "number":
        return []
    if kind.startswith("words "):
        return kind.split()[1:]
    if kind == "any file":
        return FILES + ["sub"]
    exts = kind.split()
    return [f for f in FILES if f.rsplit(".", 1)[1].lower() in exts] + ["sub"]


def help_facts(program):
    """The options of --help's Options: section and the exit statuses of
    its Exit status: paragraph."""
    out = subprocess.run([PROGRAMS[program], "--help"], capture_output=True,
                         text=True, check=True).stdout
    options, statuses = set(), set()
    section = None
    for line in out.splitlines():
        if line == "Options:":
            section = "options"
            continue
        if line.startswith("Exit status:"):
            section = "exit"
        if not line.strip():
            section = None
        if section == "options":
            m = re.match(r"  (-[A-Za-z]|--[a-z0-9-]*)(?:, (--[a-z0-9-]+))?(?: |$)",
                         line)
            if m:
                options.update(o for o in m.groups() if o)
        elif section == "exit":
            statuses.update(re.findall(r"\b(\d+)\b", line))
    return options, statuses


def man_sections(program):
    text = (SOURCE / "man" / f"{program}.1.scd").read_text()
    sections, name = {}, None
    for line in text.splitlines():
        if line.startswith("# "):
            name = line[2:]
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def man_facts(program):
    """The options the OPTIONS section describes (its term lines) and the
    statuses of EXIT STATUS."""
    sections = man_sections(program)
    options = set()
    for line in sections.get("OPTIONS", []):
        if line.startswith("*-"):
            options.update(re.findall(r"\*(-[^*\s]*)\*", line))
    statuses = {m.group(1) for line in sections.get("EXIT STATUS", [])
                if (m := re.fullmatch(r"\*(\d+)\*", line))}
    return options, statuses


def bash_complete(words, folder):
    """The candidates bash completion offers for the last of WORDS (the
    words before it, the program first: the command line so far)."""
    script = r'''
      source "$1"; shift
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
      _wexabasic "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf '%s\n' "${COMPREPLY[@]}"'''
    out = subprocess.run(["bash", "-c", script, "_", str(BASH)] + words,
                         capture_output=True, text=True, check=True,
                         cwd=folder).stdout
    return [w for w in out.splitlines() if w]


def zsh_option_words(program):
    """The option words the zsh completion gives _arguments."""
    script = r'''
      _arguments() { print -rl -- "$@" }
      _run() { local service=$1; source "$2" }
      _run "$@"'''
    out = subprocess.run(["zsh", "-f", "-c", script, "_", program, str(ZSH)],
                         capture_output=True, text=True, check=True).stdout
    words = {}
    for word in out.splitlines():
        if word in ("-S", ":") or word.startswith(("*:", ":")):
            continue
        body = re.sub(r"^\([^)]*\)", "", word)
        m = re.match(r"(-[^\[=:+]*)(=?)(?:\[[^\]]*\])?(.*)", body)
        words[m.group(1)] = (m.group(2) == "=", m.group(3))
    return words


def zsh_offers(action, folder):
    """What a zsh action of _arguments offers in FOLDER."""
    if not action:
        return []
    if m := re.fullmatch(r"\(([^)]*)\)", action):
        return m.group(1).split()
    if action == "_files":
        return FILES + ["sub"]
    m = re.fullmatch(r'_files -g "([^"]+)"', action)
    if not m:
        return [f"<unknown action {action}>"]
    # _files offers folders beside the files its glob names.
    out = subprocess.run(["zsh", "-f", "-c",
                          "setopt extendedglob nullglob; print -rl -- " + m.group(1)],
                         capture_output=True, text=True, check=True,
                         cwd=folder).stdout
    return out.split() + ["sub"]


def main():
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        for f in FILES:
            (folder / f).touch()
        (folder / "sub").mkdir()
        for program in PROGRAMS:
            help_options, help_statuses = help_facts(program)
            check(len(help_options) > 10, f"{program} --help lists its options")
            man_options, man_statuses = man_facts(program)
            same(f"{program}(1) OPTIONS describes the options of --help",
                 man_options, help_options)
            same(f"{program}(1) EXIT STATUS lists the statuses of --help",
                 man_statuses, help_statuses)

            # bash: the options at an option's place, each value by its kind.
            prefix = [program, "--headless"]
            same(f"bash completes {program}'s options after '{' '.join(prefix)}'",
                 bash_complete(prefix + ["-"], folder), help_options)
            for option, kind in KINDS.items():
                if option not in help_options:
                    continue
                want = expected_values(kind)
                for form in ([option, ""], [option, "=", ""]):
                    same(f"bash completes '{program} {''.join(form)}' as {kind}",
                         bash_complete([program] + form, folder), want)
                value = "x" if kind != "number" else "2"
                same(f"bash completes options again after '{option} {value}'",
                     bash_complete([program, option, value, "-"], folder),
                     help_options)
            if program == "wexapro":
                for words in (["wexapro", ""], ["wexapro", "--headless", ""],
                              ["wexapro", "--", "--headless", ""],
                              ["wexapro", "--check", ""]):
                    same(f"bash completes scripts after '{' '.join(words[:-1])}'",
                         bash_complete(words, folder), ["a.wex", "sub"])

            # zsh: the same options; each value by its kind.
            zsh_words = zsh_option_words(program)
            same(f"zsh completes {program}'s options",
                 zsh_words, help_options - {"--"})
            for option, (takes_value, rest) in zsh_words.items():
                kind = KINDS.get(option)
                check(takes_value == (kind is not None),
                      f"zsh: {option} {'takes' if kind else 'takes no'} value")
                if kind is None:
                    continue
                if rest.startswith("::"):  # a value that may be left out
                    rest = rest[1:]
                action = rest.split(":", 2)[2] if rest.count(":") >= 2 else None
                same(f"zsh completes {program} {option}'s value as {kind}",
                     zsh_offers(action, folder) if action is not None else
                     ["<no action>"], expected_values(kind))
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
