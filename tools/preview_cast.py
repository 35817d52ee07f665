#!/usr/bin/env python3
"""Renders the helper cast the way the game shows it, for a look by eye.

Builds the helper figures and the speech-bubble thumbnails from their family
scripts, renders them with rsvg-convert, and lays them out with ImageMagick: the figures side
by side at their real size (or --scale, e.g. 1.2 for the info page), the thumbnails in a row
under them. It also checks every picture: not empty, nothing cut at the edge, the height the
picker expects, and round thumbnails (transparent corners). Exits 1 if a check fails.

Usage: python3 tools/preview_cast.py [--out PNG] [--scale S] [--background COLOUR]
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HELPERS = os.path.join(ROOT, 'assets', 'images', 'helpers', 'cast.family.py')
THUMBNAILS = os.path.join(ROOT, 'assets', 'images', 'common', 'thumbnails.family.py')
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from helper_list import HELPERS as KEYS  # noqa: E402
FIGURE_HEIGHT = 440


def read_alpha(png_path):
    """Width, height and the alpha rows of an 8-bit RGBA PNG (what rsvg-convert writes)."""
    with open(png_path, 'rb') as fh:
        data = fh.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s is not a PNG' % png_path)
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError('%s: expected 8-bit RGBA, not interlaced' % png_path)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw, stride, bpp = zlib.decompress(idat), width * 4, 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[3::4]))
        prev = line
    return width, height, rows


def check(png_path, kind):
    """Problems found in one rendered picture, as a list of sentences."""
    width, height, rows = read_alpha(png_path)
    solid = [(x, y) for y, row in enumerate(rows) for x, a in enumerate(row) if a > 16]
    if not solid:
        return ['empty picture']
    problems = []
    xs, ys = [x for x, _ in solid], [y for _, y in solid]
    if kind == 'figure':
        if height != FIGURE_HEIGHT:
            problems.append('height %d, the strip expects %d' % (height, FIGURE_HEIGHT))
        if min(xs) == 0 or max(xs) == width - 1 or min(ys) == 0:
            problems.append('touches the edge (content x %d..%d, y from %d of %dx%d)'
                            % (min(xs), max(xs), min(ys), width, height))
    else:
        for cx, cy in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
            if rows[cy][cx] > 16:
                problems.append('corner (%d,%d) is not transparent' % (cx, cy))
    return problems


def render(family, names, scale, workdir, tag):
    svgs = os.path.join(workdir, tag + '_svg')
    subprocess.run([sys.executable, family, svgs], check=True)
    pngs = []
    for name in names:
        png = os.path.join(workdir, tag, name + '.png')
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(['rsvg-convert', os.path.join(svgs, name + '.svg'), '-o', png], check=True)
        pngs.append(png)
    shown = pngs
    if scale != 1.0:
        shown = []
        for name in names:
            png = os.path.join(workdir, tag, name + '@scaled.png')
            subprocess.run(['rsvg-convert', '-z', str(scale), os.path.join(svgs, name + '.svg'),
                            '-o', png], check=True)
            shown.append(png)
    return pngs, shown


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default='/tmp/cast_preview.png')
    ap.add_argument('--scale', type=float, default=1.0)
    ap.add_argument('--background', default='#CFEFFB', help='colour behind the pictures')
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as work:
        figures, figures_shown = render(HELPERS, KEYS, args.scale, work, 'helpers')
        thumbs, thumbs_shown = render(THUMBNAILS, ['thumbnail_' + k for k in KEYS], args.scale,
                                      work, 'thumbnails')
        failed = False
        for key, png in zip(KEYS, figures):
            width, height, _ = read_alpha(png)
            problems = check(png, 'figure')
            failed |= bool(problems)
            print('%-18s %3dx%d  %s' % (key, width, height, '; '.join(problems) or 'ok'))
        for key, png in zip(KEYS, thumbs):
            problems = check(png, 'thumbnail')
            failed |= bool(problems)
            print('thumbnail_%-16s %s' % (key, '; '.join(problems) or 'ok'))

        # montage's plain "+x+y" geometry keeps every tile at its real size
        row1, row2 = os.path.join(work, 'row1.png'), os.path.join(work, 'row2.png')
        subprocess.run(['montage', *figures_shown, '-tile', '%dx1' % len(KEYS), '-geometry',
                        '+4+12', '-background', args.background, row1], check=True)
        subprocess.run(['montage', *thumbs_shown, '-tile', '%dx1' % len(KEYS), '-geometry',
                        '+20+12', '-background', args.background, row2], check=True)
        subprocess.run(['convert', row1, row2, '-background', args.background, '-gravity',
                        'center', '-append', args.out], check=True)
    print('preview written to', args.out)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
