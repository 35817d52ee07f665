#!/usr/bin/env python3
"""Copies a page file into the site without what only its readers need: comments and indentation.

    lighten_page.py SOURCE OUT

A static host may send the page's HTML as it is, so every byte of it is on the wire before the
start picture. Only what is safe without a parser is taken out: in .js whole lines that are
`//` comments (a line is never joined to the next, so no statement changes), in .html the
`<!-- -->` comments and the style sheet's `/* */` comments; in both, each line's leading spaces
and the lines left empty. Any other file is copied as it is.
"""
import re
import sys
from pathlib import Path


def lighten(name, text):
    if name.endswith(".html"):
        text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
        text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
        lines = [line.strip() for line in text.splitlines()]
    elif name.endswith(".js"):
        lines = [line.strip() for line in text.splitlines()]
        lines = [line for line in lines if not line.startswith("//")]
    else:
        return text
    return "\n".join(line for line in lines if line) + "\n"


def main():
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.write_text(lighten(source.name, source.read_text(encoding="utf-8")), encoding="utf-8")


if __name__ == "__main__":
    main()
