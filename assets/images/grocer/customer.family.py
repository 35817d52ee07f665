"""Writes the customer in two moods from one drawing: waiting and happy.

Only the face and the arms change, so swapping the pictures at the end of the
game reads as the same person lighting up, without anything jumping.
"""
import os
import sys
from string import Template

HERE = os.path.dirname(os.path.abspath(__file__))

DOT_EYES = ('<circle cx="122" cy="110" r="7" fill="#3D2B3D"/><circle cx="178" cy="110" r="7" fill="#3D2B3D"/>'
            '<circle cx="124.5" cy="107.5" r="2.5" fill="#FFFFFF"/><circle cx="180.5" cy="107.5" r="2.5" fill="#FFFFFF"/>')
SMILING_EYES = ('<g fill="none" stroke="#3D2B3D" stroke-width="5" stroke-linecap="round">'
                '<path d="M111 113 Q122 100 133 113"/><path d="M167 113 Q178 100 189 113"/></g>')

CALM_BROWS = ('<g fill="none" stroke="#B9B3C2" stroke-width="5" stroke-linecap="round">'
              '<path d="M108 82 Q120 78 134 82"/><path d="M166 82 Q180 78 192 82"/></g>')
RAISED_BROWS = ('<g fill="none" stroke="#B9B3C2" stroke-width="5" stroke-linecap="round">'
                '<path d="M106 78 Q120 68 134 76"/><path d="M166 76 Q180 68 194 78"/></g>')

SMALL_SMILE = '<path d="M136 144 Q150 154 164 144" fill="none" stroke="#3D2B3D" stroke-width="4.5" stroke-linecap="round"/>'
BIG_SMILE = ('<path d="M126 138 Q150 176 174 138 Q150 146 126 138 Z" fill="#8C3B4A" stroke="#3D2B3D" '
             'stroke-width="4.5" stroke-linejoin="round"/>'
             '<path d="M138 156 Q150 150 162 156 Q150 166 138 156 Z" fill="#F0624D"/>')

# Happy: both hands up beside the head, like a little cheer.
ARM = ('<path d="M{sx} 232 C{mx} 210 {hx} 190 {hx} 170" fill="none" stroke="#3D2B3D" stroke-width="34" stroke-linecap="round"/>'
       '<path d="M{sx} 232 C{mx} 210 {hx} 190 {hx} 170" fill="none" stroke="#845EC2" stroke-width="25" stroke-linecap="round"/>')
HAND = ('<ellipse cx="{tx}" cy="150" rx="8" ry="12" transform="rotate({tr} {tx} 150)" fill="#E8B48A" '
        'stroke="#3D2B3D" stroke-width="4"/>'
        '<circle cx="{hx}" cy="158" r="19" fill="#E8B48A" stroke="#3D2B3D" stroke-width="4.5"/>'
        '<path d="M{f1} 146 L{f1} 156 M{f2} 144 L{f2} 154" stroke="#C99467" stroke-width="3" stroke-linecap="round"/>')
CHEER_BACK = ARM.format(sx=70, mx=40, hx=34) + ARM.format(sx=230, mx=260, hx=266)
CHEER_FRONT = (HAND.format(hx=34, tx=52, tr=25, f1=28, f2=36)
               + HAND.format(hx=266, tx=248, tr=-25, f1=264, f2=272))

MOODS = {
    "customer_normal.svg": dict(eyes=DOT_EYES, brows=CALM_BROWS, mouth=SMALL_SMILE, cheek=0.35,
                                arms_back="", arms_front=""),
    "customer_happy.svg": dict(eyes=SMILING_EYES, brows=RAISED_BROWS, mouth=BIG_SMILE, cheek=0.6,
                               arms_back=CHEER_BACK, arms_front=CHEER_FRONT),
}


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(HERE, "customer.tmpl")) as f:
        template = Template(f.read())
    for name, mood in MOODS.items():
        with open(os.path.join(out_dir, name), "w") as f:
            f.write(template.substitute(mood))


if __name__ == "__main__":
    main(sys.argv[1])
