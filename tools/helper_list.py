"""The helpers of minigames/helpers.txt, in their order: the one list of helpers.

    from helper_list import HELPERS, TITLES      (with tools/ on sys.path)

HELPERS are the keys; TITLES maps a key to the name a grown-up reads. Read as the build reads
it: a '#' starts a comment, blank lines do not count, a line is the key and then the title.
"""

from pathlib import Path

PATH = Path(__file__).resolve().parent.parent / "minigames" / "helpers.txt"


def read(path: Path = PATH) -> dict[str, str]:
    """Key -> title, in the list's order."""
    helpers = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            key, _, title = line.partition(" ")
            helpers[key] = title.strip() or key
    return helpers


TITLES = read()
HELPERS = list(TITLES)
