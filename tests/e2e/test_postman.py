#!/usr/bin/env python3
"""The postman played from `--game postman` to its end on a fresh store, twice with different
seeds (the game has no variation; the seeds give different house numbers). Wrong drops on the
way; what was delivered, heard and kept is checked.

    python3 tests/e2e/test_postman.py PROGRAM [--shots DIR]

With --shots (or $POSTMAN_SHOTS) the phases are saved as screenshots into DIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from jobtown_driver import near, play_series  # noqa: E402
from strategies import postman  # noqa: E402

SFX = "sfx/postman/"


def check_play(what, p, sounds, store, warnings):
    streets = p.notes["streets"]
    assert len(streets) == 2, (what, streets)
    for st in streets:
        # Each street's parcels carry exactly the numbers of its mailboxes.
        assert sorted(st["mailboxes"]) == st["parcels"], (what, st)
    used = streets[0]["parcels"] + streets[1]["parcels"]
    assert len(set(used)) == 6 and all(1 <= n <= 9 for n in used), (what, used)

    intro = sounds.plays(SFX + "game_intro.mp3")
    assert len(intro) == 1 and abs(intro[0]["time"] - 0.5) < 0.3, (what, intro)
    # The first pick cut the introduction off.
    first_pick = sounds.plays(SFX + "pickup.mp3")[0]
    cut = sounds.ended_at(intro[0])
    assert cut is not None and cut <= first_pick["time"] + 1e-6, (what, intro, first_pick, cut)

    entries = [c["file"] for c in sounds.plays() if "/item_entry_" in c["file"]]
    assert entries == [SFX + f"item_entry_{k}.mp3" for k in (1, 2, 3)] * 2, (what, entries)

    rights, wrongs, aways, agains = p.of("right"), p.of("wrong"), p.of("away"), p.of("again")
    assert len(rights) == 6 and len(wrongs) == 1 and len(aways) == 1 and len(agains) == 1, (what, p.moves)
    returns = sounds.plays(SFX + "return.mp3")
    deliveries = sounds.plays(SFX + "delivery.mp3")
    for m in wrongs + aways:
        assert len(near(returns, m.time)) == 1, (what, m, returns)
        assert not near(deliveries, m.time, 0.1), (what, m)
    # A delivered parcel is out of play: the drag from it takes nothing and says nothing.
    for m in agains:
        assert not near(returns, m.time) and not near(deliveries, m.time, 0.1), (what, m)
    assert len(returns) == 2, (what, returns)
    # A delivery: the slide sound 0.1 s after the release, the house number half a second later.
    for m in rights:
        assert len(near(deliveries, m.time, 0.1)) == 1, (what, m, deliveries)
        said = near(sounds.plays(SFX + f"number_{m.detail['item']}.mp3"), m.time, 0.6)
        assert len(said) == 1, (what, m, said)
    assert len(deliveries) == 6, (what, deliveries)

    # A parcel let go at a mailbox of another number hears the correction (look at the number);
    # nothing else does, and nothing is praised.
    prompts = [c for c in sounds.plays() if "/error_" in c["file"] or "/encouragement_" in c["file"]
               or c["file"].endswith("/incorrect.mp3")]
    assert len(prompts) == len(wrongs), (what, prompts, wrongs)
    for m in wrongs:
        assert [c["file"] for c in near(prompts, m.time)] == [SFX + "error_1.mp3"], (what, m, prompts)

    # The end: the fanfare 1 s after the last delivery, the closing line after the 1 s fade,
    # heard to its end (2.58 s).
    last = rights[-1].time
    end = sounds.plays(SFX + "end_sound.mp3")
    assert len(end) == 1 and abs(end[0]["time"] - last - 1.0) < 0.1, (what, end, last)
    closing = sounds.plays(SFX + "game_completed.mp3")
    assert len(closing) == 1 and abs(closing[0]["time"] - end[0]["time"] - 1.1) < 0.1, (what, closing, end)
    cut = sounds.ended_at(closing[0])
    assert cut is None or cut - closing[0]["time"] >= 2.5, ("closing line cut short", what, closing, cut)

    tree = p.notes["end_tree"]
    truck = tree.one(picture="mail_truck1.png")
    assert len(truck.find_all(picture="wheel.png")) == 2, what
    assert truck.find(picture="postman_in_truck.png") is not None, what
    assert tree.find(picture="postman_minigame_end_bg.png") is not None, what
    assert tree.find(where=lambda n: n.text == "All done for the day! See you next time.") is not None, what
    assert not warnings, (what, warnings)


def main():
    for r in play_series(sys.argv[1], "postman", postman.play, (21, 22), one_store=False, shots_once=True):
        assert r.store.get("ShouldContinueToNextGame", False) is False, r.store
        assert not any(k.startswith("Postman") or k.startswith("postman") for k in r.store), r.store
        check_play(f"seed {r.seed}", r.play, r.sounds, r.store, r.warnings)
        print(f"postman seed {r.seed}: streets {r.play.notes['streets']}, {len(r.play.moves)} moves, ok")
    print("postman: ok")


if __name__ == "__main__":
    main()
