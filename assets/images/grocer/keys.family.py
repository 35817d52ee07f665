"""Writes the nine register keys (normal and pressed) and the nine screen digits.

Every key carries its digit and the same number of counting dots. The pressed
picture has the same size and anchor as the normal one: its face sinks 6 px
onto the key's side and turns sun yellow, so a press is seen without the
button changing size.
"""
import os
import sys
from string import Template

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "_parts"))
import grocer_kit as kit  # noqa: E402


def template(name):
    with open(os.path.join(HERE, name)) as f:
        return Template(f.read())


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    key = template("key.tmpl")
    screen = template("display_digit.tmpl")
    looks = {
        "keypad_%d.svg": dict(face=kit.CREAM, face_light="#FFFBEF", side=kit.WOOD, sink=0, gloss=0.9),
        "keypad_pressed_%d.svg": dict(face=kit.SUN, face_light=kit.SUN_LIGHT, side=kit.WOOD_DARK,
                                      sink=6, gloss=0.0),
    }
    for k in range(1, 10):
        # Two rows of dots need the lower part of the face; one row sits a little higher.
        dots_top = 65 if k > 5 else 70
        pitch = 12 if k > 5 else 13
        dots = kit.count_dots(k, 52, dots_top, 4.5, pitch, kit.OCEAN)
        for pattern, look in looks.items():
            with open(os.path.join(out_dir, pattern % k), "w") as f:
                f.write(key.substitute(look, digit=k, dots=dots))
        screen_dots = kit.count_dots(k, 48, 114 if k > 5 else 120, 5, 13, kit.SUN, 2.5)
        with open(os.path.join(out_dir, f"display_{k}.svg"), "w") as f:
            f.write(screen.substitute(digit=k, dots=screen_dots))


if __name__ == "__main__":
    main(sys.argv[1])
