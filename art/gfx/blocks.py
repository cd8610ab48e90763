"""Blocks, the empty board cell, the thunder mark and the board frame.

Blocks are 42 px: drawn at 0.85 they fill a 36-unit cell with a hairline gap, at 0.6 × 0.85 they stay
crisp in the preview boxes.
"""

from svg import Picture, defs, linear, radial, rect, shade, blur

BLOCK = 42
BLOCK_COLOURS = {
    "blue": "#2f8cff",
    "green": "#35cf4a",
    "pink": "#ff5cb6",
    "purple": "#9a5bff",
    "red": "#ff4040",
    "white": "#dfe6f5",
    "yellow": "#ffcc1a",
}


def block(name, colour):
    s = BLOCK
    body = (defs(linear("face", [(0, shade(colour, 1.25)), (1, shade(colour, 0.82))], 0, 0, 1, 1),
                 linear("gloss", [(0, "#ffffff", 0.7), (1, "#ffffff", 0.0)]))
            + rect(0, 0, s, s, 6, shade(colour, 0.45))
            # bevel: light upper-left rim, dark lower-right rim
            + f'<path d="M3 {s - 3} L3 3 L{s - 3} 3 L{s - 9} 9 L9 9 L9 {s - 9} Z" fill="{shade(colour, 1.55)}"/>'
            + f'<path d="M{s - 3} 3 L{s - 3} {s - 3} L3 {s - 3} L9 {s - 9} L{s - 9} {s - 9} L{s - 9} 9 Z" '
              f'fill="{shade(colour, 0.62)}"/>'
            + rect(9, 9, s - 18, s - 18, 2, "url(#face)")
            + rect(10, 10, s - 20, 9, 3, "url(#gloss)")
            + '<circle cx="8" cy="8" r="2" fill="#ffffff" opacity="0.85"/>')
    return Picture(name, s, s, body)


def board_cell():
    s = BLOCK
    body = (defs(linear("cell", [(0, "#1e2a52"), (1, "#141b38")]))
            + rect(0, 0, s, s, 5, "#0b1026")
            + rect(2, 2, s - 4, s - 4, 4, "url(#cell)")
            + rect(2.5, 2.5, s - 5, s - 5, 4, "none", 'stroke="#3a4d8a" stroke-width="1" opacity="0.7"')
            + rect(6, 6, s - 12, s - 12, 3, "#ffffff", 'opacity="0.025"'))
    return Picture("block_board.png", s, s, body)


BOLT = "M26 1 L7 24 L18 24 L12 41 L36 14 L24 14 L31 1 Z"


def thunder_mark():
    s = BLOCK
    body = (defs(blur("glow", 2.2), radial("halo", [(0, "#fff6a0", 0.8), (1, "#fff6a0", 0.0)]))
            + '<circle cx="21" cy="21" r="20" fill="url(#halo)"/>'
            + f'<path d="{BOLT}" fill="#ffe04a" filter="url(#glow)"/>'
            + f'<path d="{BOLT}" fill="#fff27a" stroke="#7a2c00" stroke-width="2.5" stroke-linejoin="round"/>'
            + '<path d="M25 5 L13 21 L19 21" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>')
    return Picture("block_thunder.png", s, s, body)


# The frame's measurements follow the layout arithmetic of the play screen: a top piece 65 px wider
# than ten cells makes the horizontal scale exactly 1, and 752 px rails are scaled to fit 22 rows.
EDGE_TOP_W = 425
EDGE_H = 64
RAIL_W = 40
RAIL_H = 752
FRAME = "#5fd0ff"
FRAME_DARK = "#1b5a9c"


def _rail_gradient(gid):
    return linear(gid, [(0, shade(FRAME, 1.3)), (0.5, FRAME), (1, FRAME_DARK)], 0, 0, 1, 0)


def edge_horizontal(name, top):
    # The bar lies outside the cells (above the top row or below the bottom row); the corner caps run
    # the full height so that they overlap the ends of the side rails.
    bar_y = 4 if top else 32
    body = (defs(linear("bar", [(0, shade(FRAME, 1.35)), (0.5, FRAME), (1, FRAME_DARK)]), _rail_gradient("cap"))
            + rect(12, bar_y, EDGE_TOP_W - 24, 28, 10, shade(FRAME_DARK, 0.6))
            + rect(14, bar_y + 3, EDGE_TOP_W - 28, 22, 9, "url(#bar)")
            + rect(24, bar_y + 5, EDGE_TOP_W - 48, 6, 3, "#ffffff", 'opacity="0.5"'))
    for x in (0, EDGE_TOP_W - 34):
        body += (rect(x + 1, 1, 32, EDGE_H - 2, 12, shade(FRAME_DARK, 0.6))
                 + rect(x + 4, 4, 26, EDGE_H - 8, 10, "url(#cap)")
                 + f'<circle cx="{x + 17}" cy="{bar_y + 14}" r="6" fill="#ffffff" opacity="0.85"/>'
                 + f'<circle cx="{x + 17}" cy="{bar_y + 14}" r="3" fill="{FRAME_DARK}"/>')
    return Picture(name, EDGE_TOP_W, EDGE_H, body)


def edge_vertical(name, left):
    # The rail's inner 14 px stay clear, because the rail's centre sits 7 units outside the cells.
    x = 2 if left else 14
    body = (defs(_rail_gradient("rail"))
            + rect(x, 0, 24, RAIL_H, 10, shade(FRAME_DARK, 0.6))
            + rect(x + 3, 2, 18, RAIL_H - 4, 8, "url(#rail)")
            + rect(x + 6, 12, 5, RAIL_H - 24, 2.5, "#ffffff", 'opacity="0.45"'))
    return Picture(name, RAIL_W, RAIL_H, body)


def pictures():
    return [block(f"block_{n}.png", c) for n, c in BLOCK_COLOURS.items()] + [board_cell(), thunder_mark()]


def edges():
    return [edge_horizontal("board_edge_top.png", True), edge_horizontal("board_edge_bot.png", False),
            edge_vertical("board_edge_left.png", True), edge_vertical("board_edge_right.png", False)]
