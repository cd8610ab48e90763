"""The six bitmap fonts: which TrueType face, size, colours and outline each is cut from.

"drop" puts the glyphs that many pixels below the middle of their line box. Labels are placed by the
centre of their line box, and the play screen, the top bar and the game-over box place their
numbers expecting the 2x fonts to sit about 57 px low (half that for the 1x score font): that is
what lines a number up with its caption and puts the box values under the box titles.
"""

from dataclasses import dataclass

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
PRINTABLE = "".join(chr(c) for c in range(32, 127))
DIGITS = " 0123456789+-:x.,/!?'%"


@dataclass
class FontSpec:
    file: str
    face: str
    ttf: str
    size: int
    top: str
    bottom: str
    outline_colour: str
    outline: int
    charset: str = PRINTABLE
    drop: int = 0


FONTS = [
    # box titles at 0.5, box values at 1, the timer at 0.78, the continue question at 0.7
    FontSpec("box_font-export2x", "DejaVu Sans Condensed Bold", DEJAVU + "DejaVuSansCondensed-Bold.ttf", 40,
             "#ffffff", "#bfe6ff", "#0b1a3d", 4, drop=57),
    # the countdown and the combo count: big and warm
    FontSpec("t1-export", "DejaVu Sans Bold", DEJAVU + "DejaVuSans-Bold.ttf", 170,
             "#fff27a", "#ff7a00", "#4a1200", 12, DIGITS),
    # floating score texts and the mode name
    FontSpec("font_new-export", "DejaVu Sans Condensed Bold", DEJAVU + "DejaVuSansCondensed-Bold.ttf", 46,
             "#ffffff", "#ffe27a", "#3a1060", 5),
    FontSpec("number_01-export2x", "DejaVu Sans Bold", DEJAVU + "DejaVuSans-Bold.ttf", 56,
             "#ffffff", "#ffd84a", "#3a1b00", 5, drop=57),
    FontSpec("number_02-export2x", "DejaVu Sans Bold", DEJAVU + "DejaVuSans-Bold.ttf", 52,
             "#e6fbff", "#5fd0ff", "#0b1a3d", 5, drop=57),
    FontSpec("number_01-export", "DejaVu Sans Bold", DEJAVU + "DejaVuSans-Bold.ttf", 44,
             "#ffffff", "#ffd84a", "#3a1b00", 4, drop=28),
]
