"""Framed boxes and the top bar of the play screen.

The side boxes are drawn at 0.88: 108 px keeps them clear of the board's rails, and the header band
holds the box title, which the play screen prints about 78 units above the box centre.
"""

from svg import Picture, defs, linear, rect, shade

PANEL = "#16204a"
RIM = "#5fd0ff"


def box_holder():
    w, h = 108, 200
    body = (defs(linear("fill", [(0, "#1d2b63", 0.92), (1, "#0d1434", 0.92)]),
                 linear("head", [(0, "#3b8cff"), (1, "#1b4fb8")]))
            + rect(1, 1, w - 2, h - 2, 14, shade(RIM, 0.5))
            + rect(4, 4, w - 8, h - 8, 11, "url(#fill)")
            + rect(4, 4, w - 8, 34, 11, "url(#head)")
            + rect(4, 26, w - 8, 12, 0, "url(#head)")
            + rect(10, 7, w - 20, 8, 4, "#ffffff", 'opacity="0.35"')
            + rect(4, 38, w - 8, 2, 0, RIM, 'opacity="0.8"')
            + rect(1.5, 1.5, w - 3, h - 3, 14, "none", f'stroke="{RIM}" stroke-width="2" opacity="0.9"'))
    return Picture("box_holder.png", w, h, body)


def box_popup():
    w, h = 520, 560
    body = (defs(linear("fill", [(0, "#24346f"), (1, "#111a40")]),
                 linear("rim", [(0, "#8fe3ff"), (1, "#2a6fd0")]))
            + rect(0, 0, w, h, 34, "#050914", 'opacity="0.6"')
            + rect(4, 4, w - 8, h - 8, 30, "url(#rim)")
            + rect(12, 12, w - 24, h - 24, 24, "url(#fill)")
            + rect(24, 20, w - 48, 70, 20, "#ffffff", 'opacity="0.06"')
            + rect(30, h - 150, w - 60, 120, 18, "#000000", 'opacity="0.18"'))
    return Picture("box_popup.png", w, h, body)


def top_bar():
    w, h = 640, 140
    body = (defs(linear("bar", [(0, "#0a1030", 0.96), (1, "#1a2760", 0.92)]),
                 linear("line", [(0, RIM, 0), (0.5, RIM, 1), (1, RIM, 0)], 0, 0, 1, 0))
            + rect(0, 0, w, h - 6, 0, "url(#bar)")
            + rect(0, h - 8, w, 4, 0, "url(#line)")
            + rect(0, h - 4, w, 4, 0, "#000000", 'opacity="0.35"'))
    return Picture("top_bar_2.png", w, h, body)


def pictures():
    return [box_holder(), box_popup(), top_bar()]
