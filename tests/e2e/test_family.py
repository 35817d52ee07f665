#!/usr/bin/env python3
"""What parents and teachers rely on, in the real program: the parental gate in front of the
settings, the loudness settings heard in a game, the question before quitting, and kiosk mode
from the command line and from the configuration file."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import Jobtown, ProgramExited  # noqa: E402

PROGRAM = sys.argv[1]
WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


def answer_gate(jt):
    """Reads the gate's question as an adult would and taps its three keys."""
    root = jt.tree()
    prompt = root.one(where=lambda n: n.text.startswith("Grown-ups"))
    digits = [WORDS.index(w.strip()) for w in prompt.text.split("\n")[1].split(",")]
    keys = {int(k.one(type="Label").text): k for k in root.find_all(type="Button", picture="gate_key.png")}
    assert len(keys) == 10, keys
    for d in digits:
        jt.tap_node(keys[d])


def settings_and_loudness():
    with Jobtown(PROGRAM, seed=7) as jt:
        jt.wait(3)
        jt.tap_node(jt.tree().one(type="Button", picture="settings_btn.png"))
        root = jt.tree()
        assert root.find(picture="gate_panel.png"), "the settings wait behind the gate"
        assert not root.find(picture="settings_more.png")
        answer_gate(jt)
        root = jt.tree()
        assert not root.find(picture="gate_panel.png")
        assert root.find(picture="settings_more.png"), "the adult is through"
        # The voice muted, the effects at half: what the game plays next is heard so.
        jt.tap_node(root.one(type="Button", picture="vol_voice.png"))
        pips = sorted(root.find_all(type="Button", picture="vol_pip_on.png"), key=lambda n: (-n.center[1], n.center[0]))
        effects_half = pips[2 * 4 + 1]  # third row, second step
        jt.tap_node(effects_half)
        store = jt.store()
        assert store["VoiceVolume"] == 0 and store["EffectsVolume"] == 50, store
        jt.tap(0.65 * 1363, 0.12 * 768)  # Play: closes the panel and plays
        jt.wait(6)
        played = jt.sounds().plays()
        intro = [c for c in played if c["file"].endswith("/game_intro.mp3")]
        assert intro and all(c["volume"] == 0 for c in intro), intro
        clicks = [c for c in played if c["file"] == "sfx/common/button_click.mp3"]
        assert clicks[-1]["volume"] == 0.5, clicks
        assert not jt.warnings(), jt.warnings()


def quit_question():
    with Jobtown(PROGRAM, seed=7) as jt:
        jt.wait(3)
        jt.key_back()
        root = jt.tree()
        assert root.find(picture="quit_door.png") and root.find(picture="quit_stay.png")
        jt.tap_node(root.one(type="Button", picture="quit_stay.png"))
        assert not jt.tree().find(picture="quit_door.png")
        jt.key_back()
        jt.tap_node(jt.tree().one(type="Button", picture="quit_door.png"))
        try:
            jt.wait(1)
            raise AssertionError("the door did not end the program")
        except ProgramExited:
            pass
        assert jt.quit() == 0


def kiosk():
    with tempfile.TemporaryDirectory() as d:
        conf = os.path.join(d, "jobtown.conf")
        with open(conf, "w") as f:
            f.write("# a classroom\nkiosk = true\nvolume = loud\n")
        for args in (["--kiosk"], ["--config", conf]):
            with Jobtown(PROGRAM, seed=7, args=args) as jt:
                jt.wait(3)
                jt.key_back()
                jt.wait(1)
                assert not jt.tree().find(picture="quit_door.png"), args
                assert "KioskMode" not in jt.store(), "a kiosk of one run is not stored"
                if "--config" in args:
                    assert "jobtown.conf:3: cannot read" in jt.stderr(), jt.stderr()
                assert jt.quit() == 0


def main():
    settings_and_loudness()
    quit_question()
    kiosk()
    print("family: ok")


if __name__ == "__main__":
    main()
