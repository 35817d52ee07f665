#!/usr/bin/env python3
"""Lists the functions of the C++ tree that nothing calls, tests included.

Usage: tools/uncalled_functions.py [--count] [FOLDER ...]   (default: every C++ folder)

Universal Ctags names every function declared or defined in FOLDER (members, free functions,
prototypes); a name is uncalled when its word appears in the whole tree (tests included) no more
often than it is declared and defined. Constructors, destructors, operators and the overrides of
a virtual called through its base are seen as used, because their names appear elsewhere. A name
that two unrelated classes share hides the unused one: this finds candidates, it proves nothing.
"""

import argparse
import collections
import json
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CODE = ("engine", "sound", "framework", "app", "minigames", "platform", "tests", "bench")
SUFFIXES = (".h", ".cpp")
# Members a library calls by name from its templates: RapidJSON's reader calls these on the
# handler it is given, so nothing in our tree spells the call.
LIBRARY_CALLBACKS = {"Null", "Bool", "Int", "Uint", "Int64", "Uint64", "Double", "RawNumber", "String",
                     "StartObject", "Key", "EndObject", "StartArray", "EndArray"}


def code_files(folders):
    for folder in folders:
        yield from sorted(p for p in (ROOT / folder).rglob("*") if p.suffix in SUFFIXES and p.is_file())


def tags(folders):
    files = [str(p) for p in code_files(folders)]
    out = subprocess.run(["ctags", "--output-format=json", "--languages=C++", "--kinds-C++=fp",
                          "--fields=+nKsE", "-f", "-", *files],
                         check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") == "tag":
            yield tag


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folders", nargs="*", default=["engine", "sound", "framework", "app", "minigames", "platform"])
    ap.add_argument("--count", action="store_true", help="print only how many")
    args = ap.parse_args()

    declared = collections.defaultdict(list)
    for tag in tags(args.folders):
        name = tag["name"]
        if name.startswith(("operator", "~", "__anon")) or tag.get("extras", "") == "anonymous":
            continue
        declared[name].append(tag)
    words = collections.Counter()
    # The browser page calls the web host's exported functions by name.
    scripts = sorted((ROOT / "platform").rglob("*.js")) + sorted((ROOT / "tests").rglob("*.mjs"))
    for path in [*code_files(CODE), *scripts]:
        # Emscripten exports a C function f as _f to the page's JavaScript.
        words.update(w.lstrip("_") for w in re.findall(r"[A-Za-z_]\w*", path.read_text(encoding="utf-8", errors="replace")))

    uncalled = []
    for name, where in declared.items():
        if words[name] > len(where) or name in LIBRARY_CALLBACKS:
            continue
        scopes = {t.get("scope", "") for t in where}
        if any(s and s.split("::")[-1] == name for s in scopes):
            continue  # a constructor
        first = min(where, key=lambda t: (t["path"], t["line"]))
        uncalled.append((Path(first["path"]).relative_to(ROOT).as_posix(), first["line"],
                         "::".join(x for x in (first.get("scope"), name) if x)))
    if args.count:
        print(len(uncalled))
        return
    for path, line, name in sorted(uncalled):
        print(f"{path}:{line}: {name}")
    print(f"{len(uncalled)} uncalled", file=sys.stderr)


if __name__ == "__main__":
    main()
