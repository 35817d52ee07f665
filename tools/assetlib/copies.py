"""Files that are copied, not rendered: JSON data and the fonts from Debian's font packages."""

from __future__ import annotations

import shutil
from pathlib import Path

from .common import BuildError, Job, Output, failing_job, file_hash, make_key, rel

# Which Debian package ships each font folder, for the message when a font is missing.
FONT_PACKAGES = {
    "/usr/share/fonts/opentype/cabin/": "fonts-cabin",
    "/usr/share/fonts/truetype/quicksand/": "fonts-quicksand",
    "/usr/share/fonts/truetype/andika/": "fonts-sil-andika",
    "/usr/share/fonts/opentype/comic-neue/": "fonts-comic-neue",
    "/usr/share/doc/fonts-cabin/": "fonts-cabin",
    "/usr/share/doc/fonts-quicksand/": "fonts-quicksand",
    "/usr/share/doc/fonts-sil-andika/": "fonts-sil-andika",
    "/usr/share/doc/fonts-comic-neue/": "fonts-comic-neue",
}


def _copy_job(src: str, source: Path, out_rel: str, kind: str) -> Job:
    def build(work: Path) -> list[Output]:
        name = "copy" + "".join(Path(out_rel).suffixes[-1:])
        shutil.copyfile(source, work / name)
        return [Output(out_rel, kind, name)]

    return Job(src, kind, make_key("copy", out_rel, file_hash(source)), build, [out_rel])


def _system_file(path: str, where: str) -> Path:
    found = Path(path)
    if not found.is_file():
        package = next((pkg for prefix, pkg in FONT_PACKAGES.items() if path.startswith(prefix)), None)
        hint = f": apt-get install {package}" if package else ""
        raise BuildError(f"{where}: {path} is missing{hint}")
    return found


def discover(assets: Path) -> list[Job]:
    jobs: list[Job] = []
    json_dir = assets / "json"
    if json_dir.is_dir():
        for path in sorted(json_dir.glob("*.json")):
            jobs.append(_copy_job(rel(path, assets), path, "json/" + path.name, "json"))
    table = assets / "fonts" / "fonts.tsv"
    if table.is_file():
        src = rel(table, assets)
        for number, line in enumerate(table.read_text(encoding="utf-8").splitlines(), 1):
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{src}:{number}"
            fields = line.split("\t")
            if len(fields) != 4:
                raise BuildError(f"{where}: expected 'name TAB font file TAB licence file TAB licence name'")
            name, font, licence, licence_name = (f.strip() for f in fields)
            try:
                jobs.append(_copy_job(where, _system_file(font, where), "fonts/" + name, "font"))
                licence_out = f"fonts/LICENSE-{licence_name}.txt"
                if all(j.expected != [licence_out] for j in jobs):
                    jobs.append(_copy_job(where, _system_file(licence, where), licence_out, "licence"))
            except BuildError as err:
                jobs.append(failing_job(where, "font", err))
    return jobs
