#!/usr/bin/env python3
"""Makes the installed files that come from the project's own sources at build time:

  metainfo  TEMPLATE NOTES OUT   the AppStream metainfo: the build's version, its releases from
                                 the release notes, the addresses and screenshots set at configure
  changelog NOTES OUT            the Debian changelog (gzip, no name or time in its header)
  copyright FONTS_TSV OUT        the machine-readable Debian copyright file: our own work, and each
                                 bundled font with its copyright and licence as its Debian package
                                 gives them
  ar-modes DEB...                sets each member of the packages' outer ar archive to mode 644
                                 (CPack writes them with the packer's umask), as dpkg-deb does

Options give the version, the maintainer and the addresses. Output depends only on the inputs, so
two builds of one commit write the same bytes.
"""
import argparse
import email.utils
import gzip
import io
import re
import sys
import textwrap
from datetime import datetime, timezone
from pathlib import Path
from xml.sax.saxutils import escape

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*$")


def fail(msg):
    print(f"package files: {msg}", file=sys.stderr)
    sys.exit(1)


def read_notes(path):
    """[(version, date, [item, ...]), ...], newest first, from the release notes."""
    releases = []
    item = None
    for n, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        m = HEADING.match(line)
        if m:
            releases.append((m.group(1), m.group(2), []))
            item = None
        elif not releases:
            continue
        elif line.startswith("- "):
            item = [line[2:].strip()]
            releases[-1][2].append(item)
        elif line.startswith("  ") and item is not None:
            item.append(line.strip())
        elif line.strip():
            fail(f"{path}:{n}: a release's notes are '- ' items")
        else:
            item = None
    out = [(v, d, [" ".join(words) for words in items]) for v, d, items in releases]
    for v, d, items in out:
        if not items:
            fail(f"{path}: release {v} has no notes")
        datetime.strptime(d, "%Y-%m-%d")
    return out


def releases_for(notes, version):
    """The releases up to the build's own version, which must be in the notes."""
    versions = [v for v, _, _ in notes]
    if version not in versions:
        fail(f"the release notes have no heading for version {version}")
    return notes[versions.index(version):]


def metainfo(args):
    notes = releases_for(read_notes(args.notes), args.version)
    rel = []
    for v, d, items in notes:
        rel.append(f'    <release version="{escape(v)}" date="{d}">')
        rel.append("      <description>")
        rel.append("        <ul>")
        rel += [f"          <li>{escape(i)}</li>" for i in items]
        rel.append("        </ul>")
        rel.append("      </description>")
        rel.append("    </release>")
    urls = []
    for kind, url in (("homepage", args.homepage), ("bugtracker", args.bugs), ("contact", args.contact)):
        if url:
            urls.append(f'  <url type="{kind}">{escape(url)}</url>')
    shots = []
    if args.screenshots_url:
        base = args.screenshots_url.rstrip("/") + "/"
        for i, shot in enumerate(args.screenshot):
            name, caption = shot.split("=", 1)
            kind = ' type="default"' if i == 0 else ""
            shots += [f"    <screenshot{kind}>", f"      <caption>{escape(caption)}</caption>",
                      f'      <image type="source" width="{args.shot_width}" height="{args.shot_height}">'
                      f"{escape(base + name)}</image>", "    </screenshot>"]
    blocks = {
        "@RELEASES@": "\n".join(rel),
        "@URLS@": "\n".join(urls),
        "@SCREENSHOTS@": "\n".join(["  <screenshots>"] + shots + ["  </screenshots>"]) if shots else "",
    }
    text = Path(args.template).read_text(encoding="utf-8")
    for key, value in blocks.items():
        text = text.replace(key + "\n", value + "\n" if value else "")
    # The helpers come from the helper list, so a helper added there is named here too.
    text = text.replace("@HELPER_COUNT@", escape(args.helper_count)).replace("@HELPER_NAMES@", escape(args.helper_names))
    if "@" in re.sub(r"[\w.+-]+@[\w.-]+", "", text):
        fail("the metainfo template has a placeholder left")
    Path(args.out).write_text(text, encoding="utf-8")


def changelog(args):
    notes = releases_for(read_notes(args.notes), args.version)
    out = io.StringIO()
    for v, d, items in notes:
        when = datetime.strptime(d, "%Y-%m-%d").replace(hour=12, tzinfo=timezone.utc)
        out.write(f"jobtown ({v}) unstable; urgency=medium\n\n")
        for i in items:
            out.write(textwrap.fill(i, width=78, initial_indent="  * ", subsequent_indent="    ") + "\n")
        out.write(f"\n -- {args.maintainer}  {email.utils.format_datetime(when)}\n\n")
    # gzip's header gets neither a file name nor a time: the same notes give the same bytes.
    with open(args.out, "wb") as f, gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0, compresslevel=9) as z:
        z.write(out.getvalue().rstrip("\n").encode("utf-8") + b"\n")


def deb822_paragraphs(text):
    paras, cur, key = [], {}, None
    for line in text.splitlines():
        if not line.strip():
            if cur:
                paras.append(cur)
            cur, key = {}, None
        elif line[0] in " \t" and key:
            cur[key] += "\n" + line
        elif ":" in line:
            key, value = line.split(":", 1)
            cur[key] = value.strip()
    if cur:
        paras.append(cur)
    return paras


def font_terms(copyright_file):
    """(copyright lines, licence name, licence text) of the upstream files of a font package."""
    paras = deb822_paragraphs(Path(copyright_file).read_text(encoding="utf-8"))
    files = next((p for p in paras if p.get("Files", "").split() == ["*"]), None)
    if not files or "Copyright" not in files or "License" not in files:
        fail(f"{copyright_file}: no 'Files: *' paragraph with Copyright and License")
    name, _, text = files["License"].partition("\n")
    name = name.strip()
    if not text.strip():
        standalone = next((p for p in paras if "Files" not in p and p.get("License", "").split("\n")[0].strip() == name), None)
        if not standalone:
            fail(f"{copyright_file}: no text for licence {name}")
        text = standalone["License"].partition("\n")[2]
    return files["Copyright"], name, text


def copyright_file(args):
    out = [
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
        "Upstream-Name: Jobtown",
        f"Upstream-Contact: {args.maintainer}",
    ]
    if args.homepage:
        out.append(f"Source: {args.homepage}")
    # Our work's years: from the first release to the newest.
    years = sorted({d[:4] for _, d, _ in read_notes(args.notes)})
    year = years[0] if len(years) == 1 else f"{years[0]}-{years[-1]}"
    out += [
        "",
        "Files: *",
        f"Copyright: {year} {args.vendor}",
        "License: LicenseRef-Kestrel-Apps",
        "Comment: The program, and the pictures, music, sound effects and voice in",
        " usr/share/jobtown/JobtownResources/ (all but its fonts/ folder), were made by",
        f" {args.vendor} for this game. The voice was spoken by Festival with the CMU",
        " ARCTIC SLT HTS voice, and the music played with the TimGM6mb sound font.",
    ]
    for row in Path(args.fonts).read_text(encoding="utf-8").splitlines():
        if not row.strip() or row.startswith("#"):
            continue
        built, source, licence_file, label = row.split("\t")
        holders, name, text = font_terms(licence_file)
        package = Path(licence_file).parent.name
        # Spaces cannot stand in a Files pattern; '?' matches them.
        pattern = "usr/share/jobtown/JobtownResources/fonts/" + built.replace(" ", "?")
        lic_pattern = f"usr/share/jobtown/JobtownResources/fonts/LICENSE-{label}.txt"
        comment = textwrap.wrap(f"{Path(source).name} from Debian's {package}, under the name the game asks for.",
                                79, initial_indent="Comment: ", subsequent_indent=" ")
        # The licence text goes with its files: two fonts' texts under one name differ (each
        # starts with its own copyright lines).
        out += ["", f"Files: {pattern}", f" {lic_pattern}", f"Copyright: {holders}", f"License: {name}",
                text.rstrip("\n")] + comment
    out += [
        "",
        "License: LicenseRef-Kestrel-Apps",
        f" Copyright {year} {args.vendor}. All rights reserved.",
        " .",
        " You may install this game and play it, at home or in a classroom, and give",
        " unchanged copies of this package to others free of charge. You may not sell",
        " it, nor change its program, pictures, music, sound effects or voice and",
        " hand the changed work to others.",
    ]
    Path(args.out).write_text("\n".join(out) + "\n", encoding="utf-8")


def ar_modes(args):
    for path in args.debs:
        data = bytearray(Path(path).read_bytes())
        if data[:8] != b"!<arch>\n":
            fail(f"{path}: not an ar archive")
        at = 8
        while at + 60 <= len(data):
            header = data[at:at + 60]
            if header[58:60] != b"`\n":
                fail(f"{path}: a broken ar member header at {at}")
            data[at + 40:at + 48] = b"100644  "
            size = int(header[48:58].decode().strip())
            at += 60 + size + (size & 1)
        Path(path).write_bytes(bytes(data))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="what", required=True)
    m = sub.add_parser("metainfo")
    m.add_argument("template")
    m.add_argument("notes")
    m.add_argument("out")
    m.add_argument("--version", required=True)
    m.add_argument("--homepage", default="")
    m.add_argument("--bugs", default="")
    m.add_argument("--contact", default="")
    m.add_argument("--screenshots-url", default="")
    m.add_argument("--screenshot", action="append", default=[], help="FILE=caption, the first the default")
    m.add_argument("--shot-width", default="1363")
    m.add_argument("--shot-height", default="768")
    m.add_argument("--helper-count", required=True, help="how many helpers, in words")
    m.add_argument("--helper-names", required=True, help="the helpers, as a sentence names them")
    c = sub.add_parser("changelog")
    c.add_argument("notes")
    c.add_argument("out")
    c.add_argument("--version", required=True)
    c.add_argument("--maintainer", required=True)
    r = sub.add_parser("copyright")
    r.add_argument("fonts")
    r.add_argument("out")
    r.add_argument("--maintainer", required=True)
    r.add_argument("--vendor", required=True)
    r.add_argument("--notes", required=True)
    r.add_argument("--homepage", default="")
    a = sub.add_parser("ar-modes")
    a.add_argument("debs", nargs="+")
    args = ap.parse_args()
    {"metainfo": metainfo, "changelog": changelog, "copyright": copyright_file, "ar-modes": ar_modes}[args.what](args)


if __name__ == "__main__":
    main()
