"""The two full-screen backgrounds (640 × 1136, saved as JPEG).

Scattered block outlines on a deep gradient; the play screen's is darker and calmer so that the
pieces stay the brightest thing on it.
"""

import random

from svg import Picture, defs, linear, radial, rect
from blocks import BLOCK_COLOURS

W, H = 640, 1136


def _scatter(seed, count, opacity, size_range):
    rng = random.Random(seed)
    colours = list(BLOCK_COLOURS.values())
    out = ""
    for _ in range(count):
        s = rng.randint(*size_range)
        x, y, rot = rng.randint(-20, W), rng.randint(-20, H), rng.randint(-30, 30)
        c = rng.choice(colours)
        a = opacity * rng.uniform(0.5, 1.0)
        out += (f'<g transform="translate({x} {y}) rotate({rot})" opacity="{a:.3f}">'
                + rect(0, 0, s, s, s * 0.16, "none", f'stroke="{c}" stroke-width="{max(2, s // 14)}"')
                + rect(s * 0.2, s * 0.2, s * 0.6, s * 0.6, s * 0.1, c, 'opacity="0.35"') + "</g>")
    return out


def menu():
    body = (defs(linear("sky", [(0, "#1b1060"), (0.55, "#2a2f9a"), (1, "#0e5a8c")]),
                 radial("sun", [(0, "#ffffff", 0.35), (1, "#ffffff", 0)]),
                 linear("ray", [(0, "#ffffff", 0.10), (1, "#ffffff", 0)]),
                 linear("floor", [(0, "#000000", 0), (1, "#000000", 0.3)]))
            + rect(0, 0, W, H, 0, "url(#sky)")
            + "".join(f'<path d="M320 300 L{x - 70} -40 L{x + 70} -40 Z" fill="url(#ray)"/>' for x in range(-200, 900, 180))
            + '<ellipse cx="320" cy="300" rx="420" ry="300" fill="url(#sun)"/>'
            + _scatter(11, 38, 0.45, (26, 70))
            + rect(0, H - 300, W, 300, 0, "url(#floor)"))
    return Picture("bg_menu.jpg", W, H, body)


def gameplay():
    grid = "".join(f'<line x1="{x}" y1="0" x2="{x}" y2="{H}" stroke="#6fa0ff" stroke-width="1" opacity="0.06"/>'
                   for x in range(0, W + 1, 40))
    grid += "".join(f'<line x1="0" y1="{y}" x2="{W}" y2="{y}" stroke="#6fa0ff" stroke-width="1" opacity="0.06"/>'
                    for y in range(8, H + 1, 40))
    body = (defs(linear("sky", [(0, "#120b3d"), (0.5, "#10215a"), (1, "#08324f")]),
                 radial("vig", [(0.55, "#000000", 0), (1, "#000000", 0.55)], r=0.75))
            + rect(0, 0, W, H, 0, "url(#sky)") + grid
            + _scatter(23, 26, 0.22, (30, 80))
            + rect(0, 0, W, H, 0, "url(#vig)"))
    return Picture("bg_gameplay.jpg", W, H, body)


def pictures():
    return [menu(), gameplay()]
