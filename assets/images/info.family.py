"""The helpers' info pages: each page's background and the objects of the job.

Writes <key>/<key>_info_bg.svg and <key>/info_<object>.svg for every helper key, so the
pictures land in images/<key>/ beside that helper's mini-game pictures. The drawings live in
_parts/info/ (the character kit's primitives, the helpers' props, the scenes and the objects).

Usage: python3 info.family.py OUTDIR
"""

import os
import sys

sys.dont_write_bytecode = True  # the parts folder is part of the build key: keep it free of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '_parts', 'info'))

import items  # noqa: E402
import scenes  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from helper_list import HELPERS  # noqa: E402


def main(outdir):
    missing = [key for key in HELPERS if key not in items.PAGES or key not in scenes.SCENES]
    if missing:
        sys.exit('info.family.py: no info page for ' + ', '.join(missing) +
                 ' (its objects in _parts/info/items.py PAGES, its scene in _parts/info/scenes.py SCENES)')
    for key in HELPERS:
        objects = items.PAGES[key]
        folder = os.path.join(outdir, key)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, key + '_info_bg.svg'), 'w', encoding='utf-8') as out:
            out.write(scenes.background_svg(key))
        for name, draw in objects:
            with open(os.path.join(folder, name + '.svg'), 'w', encoding='utf-8') as out:
                out.write(items.item_svg(draw))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: info.family.py OUTDIR')
    main(sys.argv[1])
