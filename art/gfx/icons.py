"""The home-screen icon of the browser build (web/icons/): a T piece of the game's own blocks on
the menu's sky. It fills the whole square and keeps the piece inside the middle 80 %, so that a
phone may cut it to any shape (a "maskable" icon).
"""

from svg import Picture, defs, linear
from blocks import BLOCK, BLOCK_COLOURS, block

SIZES = (192, 512)
# The T piece's cells, in blocks: three across and one below the middle.
CELLS = ((0, 0), (1, 0), (2, 0), (1, 1))


def icon(size):
    cell = size * 0.1875
    left, top = (size - 3 * cell) / 2, (size - 2 * cell) / 2
    piece = block("cell", BLOCK_COLOURS["yellow"]).body
    scale = cell / BLOCK
    cells = "".join(f'<g transform="translate({left + x * cell:.2f} {top + y * cell:.2f}) scale({scale:.4f})">{piece}</g>'
                    for x, y in CELLS)
    body = (defs(linear("sky", [(0, "#1b1060"), (0.55, "#2a2f9a"), (1, "#0e5a8c")]))
            + f'<rect x="0" y="0" width="{size}" height="{size}" fill="url(#sky)"/>' + cells)
    return Picture(f"icon-{size}.png", size, size, body)


def pictures():
    return [icon(size) for size in SIZES]
