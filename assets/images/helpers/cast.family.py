"""The helper figures for the picker strip and the info pages, one SVG per helper key.

Usage: python3 cast.family.py OUTDIR
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the kit folder free of caches: it is part of the build key
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '_parts'))

import cast  # noqa: E402


def main(outdir):
    os.makedirs(outdir, exist_ok=True)
    for key in cast.KEYS:
        with open(os.path.join(outdir, key + '.svg'), 'w', encoding='utf-8') as out:
            out.write(cast.figure_svg(key))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: cast.family.py OUTDIR')
    main(sys.argv[1])
