"""Round speech-bubble badges of the helpers (head, hat and shoulders), drawn from the
same character kit as the full figures in ../helpers, so a helper looks the same in both.

Usage: python3 thumbnails.family.py OUTDIR
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the kit folder free of caches: it is part of the build key
# _parts/ here holds symbolic links to the kit in ../helpers/_parts: one copy of the code, and
# the asset build (which keys a family on its own _parts/ files) rebuilds the badges whenever
# the kit changes.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '_parts'))

import cast  # noqa: E402


def main(outdir):
    os.makedirs(outdir, exist_ok=True)
    for key in cast.KEYS:
        with open(os.path.join(outdir, 'thumbnail_%s.svg' % key), 'w', encoding='utf-8') as out:
            out.write(cast.thumbnail_svg(key))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: thumbnails.family.py OUTDIR')
    main(sys.argv[1])
