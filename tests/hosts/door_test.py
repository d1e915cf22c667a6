#!/usr/bin/env python3
"""A library cannot include what it must not see, in any spelling.

  door_test.py SOURCE_DIR BUILD_DIR CMAKE TARGET FOLDER HEADER... -- ROOT...

1. TARGET, compiled as the library in FOLDER compiles its own sources,
   asks __has_include for each HEADER spelled from its root folder
   ("hosts/core/presenter.h"): building it must succeed, as none is found.
2. Every other spelling of those headers, written in a file of FOLDER
   (relative, through a subfolder, bare, absolute, climbing out of a root,
   <angled>, beside the file), must be refused by tools/check_includes.py,
   and the root spellings it allows must not be.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

source, build, cmake, target, folder = sys.argv[1:6]
rest = sys.argv[6:]
cut = rest.index("--")
headers, roots = rest[:cut], rest[cut + 1:]
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures.append(what)


# 1. The build finds none of the headers from the library's include roots.
run = subprocess.run([cmake, "--build", build, "--target", target],
                     capture_output=True, text=True)
check(run.returncode == 0,
      f"{folder} sees none of {len(headers)} headers from its include roots")
if run.returncode != 0:
    print(run.stdout[-4000:], run.stderr[-4000:])


# 2. Every other spelling is refused where the sources are read.
def spellings(header):
    """The ways a file of `folder` could name `header` other than by root."""
    up = os.path.relpath(header, folder)           # ../hosts/core/x.h
    base = os.path.basename(header)
    yield f'#include "{up}"'
    yield f'#  include "{up}"  // spaced'
    yield f'#include"{up}"'
    if up.startswith(".."):  # an <angled> name without one is only a root's
        yield f'#include <{up}>'
    if not up.startswith(".."):
        yield f'#include "{up}"  // below the folder'
    yield f'#include "{base}"'
    yield f'#include "./{base}"'
    first = folder.split("/")[0]
    yield f'#include "{first}/../{header}"'
    yield f'#include <{first}/../{header}>'
    yield f'#include "{folder}//../{header}"'
    yield f'#include "{os.path.join(source, header)}"'
    yield f'#include "{header}"  // beside the file'


with tempfile.TemporaryDirectory() as tmp:
    here = pathlib.Path(tmp, folder)
    here.mkdir(parents=True)
    bad = [s for h in headers for s in spellings(h)]
    (here / "probe.cpp").write_text("\n".join(bad) + "\n")
    # A copy beside the file, so the last spelling would find it there.
    for h in headers:
        beside = here / h
        beside.parent.mkdir(parents=True, exist_ok=True)
        beside.write_text("#pragma once\n")
    fine = ["#include <vector>", '#include "platform/display.h"',
            f'#include "{folder}/x.h"', "#include <SDL.h>"]
    (here / "fine.cpp").write_text("\n".join(fine) + "\n")
    out = subprocess.run(
        [sys.executable, os.path.join(source, "tools", "check_includes.py"),
         tmp] + roots, capture_output=True, text=True).stdout.splitlines()
    refused = {int(line.split(":")[1]) for line in out
               if line.startswith(os.path.join(folder, "probe.cpp") + ":")}
    for number, line in enumerate(bad, 1):
        check(number in refused, f"{folder}: refused: {line}")
    wrongly = [line for line in out
               if line.startswith(os.path.join(folder, "fine.cpp") + ":")]
    check(not wrongly, f"{folder}: root spellings allowed {wrongly}")

sys.exit(1 if failures else 0)
