"""The asset build on small fixture trees: caching, stale removal, failures that name their source."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "tools" / "build_assets.py"
sys.path.insert(0, str(REPO / "tools"))

from assetlib import sound  # noqa: E402
from assetlib.common import BuildError  # noqa: E402

SQUARE = '<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}"><rect width="{w}" height="{h}" fill="{c}"/></svg>'
# feDropShadow renders nothing in librsvg 2.54: the classic way to get an empty picture.
INVISIBLE = ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><filter id="s">'
             '<feDropShadow dx="2" dy="2"/></filter><rect width="40" height="40" fill="#F0624D" filter="url(#s)"/></svg>')
FAMILY = textwrap.dedent('''\
    import sys, pathlib
    out = pathlib.Path(sys.argv[1])
    template = pathlib.Path("tile.tmpl").read_text()
    for name, colour in (("red", "#F0624D"), ("blue", "#2C73D2")):
        (out / f"tile_{name}.svg").write_text(template.replace("COLOUR", colour))
    (out / "photo.jpg.svg").write_text(template.replace("COLOUR", "#7BC96F"))
    ''')


class BuildTree(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="jt-assets-test-"))
        self.assets = self.tmp / "assets"
        self.cache = self.tmp / "cache"
        self.out = self.tmp / "out"
        self.write("images/common/box.svg", SQUARE.format(w=30, h=20, c="#FFD25A"))
        self.write("json/iteminfo.json", '{"items": []}\n')

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def write(self, rel: str, text: str) -> Path:
        path = self.assets / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        return path

    def build(self, out: Path | None = None, env: dict | None = None, expect: int = 0) -> str:
        proc = subprocess.run([sys.executable, str(SCRIPT), "--assets", str(self.assets), "--out",
                               str(out or self.out), "--cache", str(self.cache), "--jobs", "4"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              env=env, check=False)
        self.assertEqual(proc.returncode, expect, proc.stdout)
        return proc.stdout

    def manifest(self, out: Path | None = None) -> dict[str, str]:
        lines = ((out or self.out) / "manifest.tsv").read_text().splitlines()[1:]
        return {line.split("\t")[0]: line.split("\t")[1] for line in lines}

    def test_second_build_and_fresh_output_folder_render_nothing(self):
        first = self.build()
        self.assertIn("2 rendered", first)
        box = self.out / "images/common/box.png"
        before = box.stat().st_mtime_ns
        self.assertIn("0 rendered, 0 files updated", self.build())
        self.assertEqual(box.stat().st_mtime_ns, before)
        # A fresh clone on the same machine: new output folder, same cache.
        other = self.tmp / "clone_out"
        self.assertIn("0 rendered", self.build(out=other))
        self.assertEqual(self.manifest(other), {"images/common/box.png": "image", "json/iteminfo.json": "json"})

    def test_changed_source_rebuilds_only_itself_and_removed_source_is_removed(self):
        self.write("images/common/other.svg", SQUARE.format(w=10, h=10, c="#2C73D2"))
        self.build()
        self.write("images/common/box.svg", SQUARE.format(w=31, h=20, c="#FFD25A"))
        self.assertIn("1 rendered", self.build())
        (self.assets / "images/common/other.svg").unlink()
        self.assertIn("1 removed", self.build())
        self.assertFalse((self.out / "images/common/other.png").exists())
        self.assertNotIn("images/common/other.png", self.manifest())
        # Files the build did not make are left alone.
        mine = self.out / "notes.txt"
        mine.write_text("keep")
        self.build()
        self.assertTrue(mine.exists())

    def test_family_renders_its_svgs_and_rebuilds_when_its_template_changes(self):
        self.write("images/tiles/tiles.family.py", FAMILY)
        template = self.write("images/tiles/tile.tmpl", SQUARE.format(w=12, h=12, c="COLOUR"))
        self.build()
        made = self.manifest()
        for name in ("images/tiles/tile_red.png", "images/tiles/tile_blue.png", "images/tiles/photo.jpg"):
            self.assertEqual(made.get(name), "image", name)
        self.assertNotIn("images/tiles/tile.png", made)  # templates are never rendered alone
        self.assertTrue((self.out / "images/tiles/photo.jpg").read_bytes().startswith(b"\xff\xd8"))
        template.write_text(SQUARE.format(w=14, h=14, c="COLOUR"))
        self.assertIn("built assets/images/tiles/tiles.family.py", self.build())

    def test_failures_name_their_source(self):
        cases = [
            ("images/common/empty.svg", INVISIBLE, "assets/images/common/empty.svg: ", "fully transparent"),
            ("images/common/broken.svg", "<svg", "assets/images/common/broken.svg: ", "rsvg-convert failed"),
            ("images/x/bad.family.py", "raise SystemExit('no template')", "assets/images/x/bad.family.py",
             "no template"),
            ("sfx/x/bad.sox", "sine 440\n", "assets/sfx/x/bad.sox", "starting with 'synth'"),
            ("sfx/x/loud.sox", "synth 0.2 sine 440 gain 6\n", "assets/sfx/x/loud.sox", "sox clipped"),
            ("voice/x.tsv", "sfx/x/a.mp3 no tab here\n", "assets/voice/x.tsv:1", "expected"),
            ("sfx/x/title.mix", "voice _parts/nobody.mp3\n", "assets/sfx/x/title.mix", "no voice line"),
        ]
        for index, (rel, text, source, reason) in enumerate(cases):
            with self.subTest(rel):
                path = self.write(rel, text)
                out = self.tmp / f"out{index}"
                said = self.build(out=out, expect=1)
                failed = [line for line in said.splitlines() if "FAILED" in line]
                self.assertTrue(any(source in line and reason in line for line in failed), said)
                self.assertTrue((out / "images/common/box.png").exists())  # the rest still builds
                path.unlink()
        self.build()

    def test_missing_tool_names_its_debian_package(self):
        bin_dir = self.tmp / "bin"
        bin_dir.mkdir()
        for tool in ("convert", "python3"):  # everything the picture job needs but rsvg-convert
            os.symlink(shutil.which(tool), bin_dir / tool)
        said = self.build(env={**os.environ, "PATH": str(bin_dir)}, expect=1)
        self.assertIn("apt-get install librsvg2-bin", said)

    def test_voice_line_starts_at_once_and_is_reported(self):
        self.write("voice/test.tsv", "# comment\nsfx/test/hello.mp3\tHello there!\n"
                   "_parts/only_for_mixes.mp3\tNot written.\n")
        self.build()
        self.assertEqual(self.manifest().get("sfx/test/hello.mp3"), "voice")
        self.assertNotIn("_parts/only_for_mixes.mp3", self.manifest())
        rows = [r.split("\t") for r in (self.out / "voice_report.tsv").read_text().splitlines()]
        header, hello = rows[0], next(r for r in rows if r[0] == "sfx/test/hello.mp3")
        row = dict(zip(header, hello))
        self.assertLessEqual(float(row["lead_ms"]), 50.0)
        self.assertLessEqual(float(row["peak_dbfs"]), -1.0)
        self.assertGreater(float(row["duration_s"]), 0.3)
        self.assertEqual(row["words"], "Hello there!")

    def test_two_sources_with_one_content_each_make_their_own_file(self):
        recipe = "synth 0.1 sine 440 fade q 0.01 0.1 0.05\n"
        self.write("sfx/a/pop.sox", recipe)
        self.write("sfx/b/pop_again.sox", recipe)
        self.build()
        self.assertTrue((self.out / "sfx/a/pop.mp3").is_file())
        self.assertTrue((self.out / "sfx/b/pop_again.mp3").is_file())


class Recipes(unittest.TestCase):
    def test_sox_recipe_parts_and_options(self):
        recipe = sound.parse_sox_recipe(
            "# pop\n@level -3\n@loop 0.1\n@post reverb 20\nsynth 0.1 sine 440\n"
            "at=0.05 gain=-6 synth 0.2 pinknoise fade q 0.01 0.2 0.1\n", "t.sox")
        self.assertEqual((recipe.level, recipe.loop, recipe.post), (-3.0, 0.1, ["reverb", "20"]))
        self.assertEqual([(p.at, p.gain, p.args[0]) for p in recipe.parts], [(0, 0, "synth"), (0.05, -6, "synth")])

    def test_bad_recipes_say_where(self):
        cases = [
            ("@loop -1\nsynth 1 sine 440\n", "t.sox:1"),
            ("@speed 2\nsynth 1 sine 440\n", "t.sox:1"),
            ("synth 1 sine 440\nat=x synth 1 sine 220\n", "t.sox:2"),
            ("# nothing\n", "no part"),
        ]
        for text, where in cases:
            with self.subTest(text):
                with self.assertRaises(BuildError) as err:
                    sound.parse_sox_recipe(text, "t.sox")
                self.assertIn(where, str(err.exception))

    def test_tune_options(self):
        self.assertTrue(sound.parse_tune_options("%%jobtown loop\nX:1\n", "t.abc").loop)
        self.assertEqual(sound.parse_tune_options("%%jobtown length 1.8\n", "t.abc").length, 1.8)
        for bad in ("%%jobtown lop\n", "%%jobtown loop\n%%jobtown length 2\n"):
            with self.subTest(bad), self.assertRaises(BuildError):
                sound.parse_tune_options(bad, "t.abc")


if __name__ == "__main__":
    unittest.main()
