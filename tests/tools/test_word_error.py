"""The voice measuring tool: how it scores what the recogniser heard, and its pronunciation check."""

from __future__ import annotations

import os
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))
import word_error  # noqa: E402

# A few entries in the recogniser dictionary's own format (alternatives numbered).
DICTIONARY = """\
two T UW
to T UW
to(2) T AH
too T UW
four F AO R
for F AO R
for(2) F ER
far F AA R
b B IY
bee B IY
the DH AH
screwdriver S K R UW D R AY V ER
screw S K R UW
driver D R AY V ER
you Y UW
did D IH D
it IH T
chief CH IY F
a AH
a(2) EY
hey HH EY
hmm HH M
look L UH K
"""


class Scoring(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.NamedTemporaryFile("w", suffix=".dict", delete=False) as f:
            f.write(DICTIONARY)
        cls.sounds = word_error.load_sounds(f.name)
        os.unlink(f.name)

    def test_errors_of_heard_words(self):
        scorer = word_error.Scorer(self.sounds)
        cases = [
            # written, spoken, heard, errors
            ("Two.", None, "to", 0),  # one sound, another spelling
            ("Four.", None, "for", 0),
            ("Four.", None, "far", 1),  # another vowel is another word
            ("B.", "Bee.", "bee", 0),  # a letter heard by its name
            ("B.", "Bee.", "the", 1),
            ("Screwdriver.", None, "screw driver", 0),  # one word heard as its two halves
            ("Two.", None, "to you", 1),  # a word and more is one insertion
            ("You dit it chief!", "You did it, chief!", "you did it chief", 0),  # written typo, spoken right
            ("A.", "Ay.", "hey", 1),  # a respelling is not a word to hear
            ("Hmm, look.", "Hmmm, look.", "h m look", 0),  # the dictionary spells a hum out
            ("Tyre.", None, "tire", 0),  # British spelling
            ("Look.", None, "", 1),
        ]
        for written, spoken, heard, expected in cases:
            with self.subTest(written=written, heard=heard):
                self.assertEqual(scorer.errors(written, heard, spoken), (expected, len(word_error.words(written))))

    def test_spelling_mode_counts_only_same_spelling(self):
        scorer = word_error.Scorer(None)
        self.assertEqual(scorer.errors("Two.", "to"), (1, 1))
        self.assertEqual(scorer.errors("Two.", "two"), (0, 1))


@unittest.skipUnless(shutil.which("festival") and os.path.exists(word_error.MODEL), "needs festival and pocketsphinx-en-us")
class Pronunciation(unittest.TestCase):
    def setUp(self):
        self.sounds = word_error.load_sounds(os.path.join(word_error.MODEL, "cmudict-en-us.dict"))

    def test_spelt_out_and_unknown_words_are_listed(self):
        with tempfile.TemporaryDirectory() as scripts:
            Path(scripts, "x.tsv").write_text(
                "# a comment\n"
                "sfx/x/hum.mp3\tHmm, look at it.\n"
                "sfx/x/hum_fixed.mp3\tHmm, look at it.\tHmmm, look at it.\n"
                "sfx/x/h.mp3\tH.\tAitch.\n"
                "sfx/x/fine.mp3\tPut the cake on the plate!\n", encoding="utf-8")
            report = word_error.pronunciation_report(scripts, self.sounds)
        self.assertTrue(any(r.startswith("spelt out") and "sfx/x/hum.mp3" in r for r in report), report)
        self.assertTrue(any("sfx/x/h.mp3" in r and "said CH" in r for r in report), report)
        self.assertFalse(any("hum_fixed" in r or "fine.mp3" in r for r in report), report)

    def test_game_lines_are_never_spelt_out(self):
        report = word_error.pronunciation_report(str(REPO / "assets" / "voice"), self.sounds)
        self.assertEqual([r for r in report if r.startswith("spelt out")], [])


if __name__ == "__main__":
    unittest.main()
