#!/usr/bin/env python3
"""Refuses every include that could reach past a library's include roots.

  check_includes.py SOURCE_DIR ROOT...   checks the C++ files below each ROOT
                                         folder of SOURCE_DIR

Each library sees only the roots of what it links (cmake/IncludeRoots.cmake),
and an include names its header from a root folder: "platform/display.h".
A quoted include is searched beside the including file first, and any
include may climb out of a root with "..", so both would open holes in that
door. Refused, in every library:
  - a quoted include whose first folder is not one of the ROOTs, or that is
    a bare file name ("x.h", "port/host_port.h");
  - any include (quoted or <angled>) with a "." or ".." step, an empty step
    or an absolute path ("../hosts/core/presenter.h", "/usr/x.h");
  - a quoted include that names a file beside the including one.
Prints one line a refusal, "FILE:LINE: #include ...: why", and exits 1
when there is any; 0 otherwise.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")
SKIPPED = {"node_modules", "corpus", "data"}


def refusal(path, quoted, name, roots):
    """Why the include of `name` in file `path` is refused (None: it is not)."""
    steps = name.split("/")
    if name.startswith("/") or any(s in ("", ".", "..") for s in steps):
        return "a relative or absolute path climbs past the include roots"
    if not quoted:
        return None
    if len(steps) < 2 or steps[0] not in roots:
        return "does not start with a root folder (" + ", ".join(sorted(roots)) + ")"
    if os.path.exists(os.path.join(os.path.dirname(path), name)):
        return "names a file beside the including one, found before any root"
    return None


def check(source, roots):
    refusals = []
    for root in sorted(roots):
        top = os.path.join(source, root)
        for folder, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED)
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        why = refusal(path, m.group(1) == '"', m.group(2), roots)
                        if why:
                            shown = os.path.relpath(path, source)
                            refusals.append(f"{shown}:{number}: {line.strip()}: {why}")
    return refusals


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, roots = argv[1], set(argv[2:])
    refusals = check(source, roots)
    for r in refusals:
        print(r)
    return 1 if refusals else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
