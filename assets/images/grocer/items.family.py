"""Writes the grocery-kind pictures: belt items and their keypad-screen versions.

The belt shows each kind at its natural size, small enough that neighbours of
one table never cover each other's middle; the keypad screen shows the same
drawing scaled so its longer side is about 116 px, which leaves room for the
x1.4 pulse inside the screen window.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "_parts"))
import grocer_kit as kit  # noqa: E402

SCREEN_SIDE = 116


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, (_, width, height, _, _) in kit.KINDS.items():
        with open(os.path.join(out_dir, f"{name}.svg"), "w") as f:
            f.write(kit.item_svg(name))
        scale = SCREEN_SIDE / max(width, height)
        with open(os.path.join(out_dir, f"display_{name}.svg"), "w") as f:
            f.write(kit.item_svg(name, scale=scale, with_shadow=False))


if __name__ == "__main__":
    main(sys.argv[1])
