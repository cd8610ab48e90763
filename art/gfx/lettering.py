"""The title, banners, stamps and captions: outlined gradient lettering with a soft drop shadow."""

import math

from svg import Picture, blur, defs, fit, linear, radial, rect, shade, text, FONT, FONT_CONDENSED
from blocks import BLOCK_COLOURS


def lettering(gid, x, y, words, size, top, bottom, outline, outline_width, family=None):
    family = family or "DejaVu Sans"
    return (defs(linear(f"{gid}g", [(0, top), (0.55, shade(top, 0.92)), (1, bottom)]), blur(f"{gid}b", 4))
            + text(x + 3, y + 6, words, size, "#000000", "#000000", outline_width, family=family,
                   extra=f'opacity="0.45" filter="url(#{gid}b)"')
            + text(x, y, words, size, f"url(#{gid}g)", outline, outline_width, family=family))


def banner(name, words, w, h, size, top, bottom, outline="#3a0d00", family=None):
    size = fit(words, size, w - 16, family or FONT)
    return Picture(name, w, h, lettering("t", w / 2, h / 2 + size * 0.36, words, size, top, bottom,
                                         outline, size * 0.16, family))


def title_game():
    w, h = 600, 250
    body = ""
    colours = list(BLOCK_COLOURS.values())
    # a few tumbling blocks behind the word, as if the title had just been played
    for i, (x, y, rot) in enumerate([(40, 40, -15), (520, 30, 20), (560, 150, -8), (20, 160, 12), (300, 8, 5)]):
        c = colours[i % len(colours)]
        body += (f'<g transform="translate({x} {y}) rotate({rot} 21 21)">'
                 + rect(0, 0, 42, 42, 7, shade(c, 0.5)) + rect(4, 4, 34, 34, 5, c)
                 + rect(7, 7, 28, 10, 4, "#ffffff", 'opacity="0.5"') + "</g>")
    body += (defs(radial("glow", [(0, "#7fd8ff", 0.55), (1, "#7fd8ff", 0)]))
             + '<ellipse cx="300" cy="130" rx="290" ry="110" fill="url(#glow)"/>'
             + lettering("t", w / 2, 168, "Plonkit!", 128, "#fff27a", "#ff8a00", "#5a1800", 18))
    return Picture("title_game.png", w, h, body)


def caption(name, words, w):
    size = fit(words, 38, w - 8, FONT_CONDENSED)
    return Picture(name, w, 48, text(w / 2, 24 + size * 0.36, words, size, "#ffe36b", "#3a1b00", 6,
                                     family=FONT_CONDENSED))


def popup_title(name, words, w):
    h = 96
    size = fit(words, 44, w - 100)
    body = (defs(linear("rib", [(0, "#ff9d2e"), (1, "#d9480f")]))
            + '<path d="M0 30 L40 30 L30 60 L40 90 L0 90 L14 60 Z" fill="#a8320a"/>'
            + f'<path d="M{w} 30 L{w - 40} 30 L{w - 30} 60 L{w - 40} 90 L{w} 90 L{w - 14} 60 Z" fill="#a8320a"/>'
            + rect(26, 8, w - 52, 76, 18, "#5a1800")
            + rect(30, 12, w - 60, 68, 15, "url(#rib)")
            + rect(40, 16, w - 80, 20, 10, "#ffffff", 'opacity="0.3"')
            + text(w / 2, 46 + 0.36 * size, words, size, "#ffffff", "#5a1800", 7))
    return Picture(name, w, h, body)


def new_score_icon():
    w, h = 240, 120
    body = (defs(linear("s", [(0, "#ff5a5a"), (1, "#c3001c")]))
            + rect(6, 10, w - 12, h - 20, 28, "#6d0010")
            + rect(12, 16, w - 24, h - 32, 22, "url(#s)")
            + rect(20, 22, w - 40, 26, 13, "#ffffff", 'opacity="0.3"')
            + text(w / 2, 84, "NEW!", 64, "#ffffff", "#6d0010", 8))
    return Picture("ic_newscore.png", w, h, body)


def combo_stamp():
    # The combo count is printed 30 units above the stamp's centre, so the star stays free for it.
    w, h = 300, 150
    star = " ".join(f"{150 + r * math.cos(a):.2f},{62 + r * 0.8 * math.sin(a):.2f}"
                    for a, r in _star_points(12, 70, 44))
    body = (defs(radial("burst", [(0, "#fff9b0"), (0.7, "#ffc21a"), (1, "#ff7b00")]))
            + f'<polygon points="{star}" fill="url(#burst)" stroke="#7a2c00" stroke-width="5" stroke-linejoin="round"/>'
            + lettering("c", 150, 136, "COMBO", 58, "#ffffff", "#ffd23a", "#7a2c00", 10))
    return Picture("lb_combo.png", w, h, body)


def _star_points(spikes, outer, inner):
    for i in range(spikes * 2):
        yield (math.pi * i / spikes - math.pi / 2, outer if i % 2 == 0 else inner)


def pictures():
    gold = ("#fff27a", "#ff9a00")
    return [
        title_game(),
        caption("txt_score.png", "SCORE", 130),
        caption("txt_best_2.png", "BEST", 110),
        popup_title("title_popup_pause.png", "PAUSED", 360),
        popup_title("title_popup_over.png", "GAME OVER", 400),
        new_score_icon(),
        combo_stamp(),
        banner("lb_start.png", "START!", 380, 130, 96, "#b8ff6a", "#1fb500", "#0b3a00"),
        banner("lb_gover.png", "GAME OVER", 540, 130, 84, "#ff9a8a", "#e0101a", "#3a0004"),
        banner("lb_timeover.png", "TIME OVER", 540, 130, 84, "#9ad8ff", "#1a6fe0", "#001a3a"),
        banner("lv_up.png", "LEVEL UP!", 460, 120, 76, *gold),
        banner("newhighscore.png", "NEW HIGH SCORE", 440, 90, 50, *gold, family=FONT_CONDENSED),
    ]
