"""The helper keys of minigames/helpers.txt, in their order: the one list of helpers.

    from helper_list import HELPERS      (with tools/ on sys.path)

Read as the build reads it: a '#' starts a comment, blank lines do not count.
"""

from pathlib import Path

PATH = Path(__file__).resolve().parent.parent / "minigames" / "helpers.txt"


def read(path: Path = PATH) -> list[str]:
    keys = []
    for line in path.read_text(encoding="utf-8").splitlines():
        key = line.split("#", 1)[0].strip()
        if key:
            keys.append(key)
    return keys


HELPERS = read()
