"""Composes the main menu, the play screen and the three popups at 640 × 1136 from the built
resources, following the screens' layout arithmetic, so sizes can be checked by eye.

    /usr/bin/python3 tools/mockup.py OUTDIR
Labels are laid out the way the game lays out BMFont text: centred on their line box.
"""

import os
import re
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HD = os.path.join(ROOT, "Resources", "hd")
FONTS = os.path.join(ROOT, "Resources", "fonts")
W, H = 640, 1136
FRAMES = {}


def load_sheet(name):
    text = open(os.path.join(HD, name)).read()
    texture = Image.open(os.path.join(HD, re.search(r"<key>textureFileName</key>\s*<string>(.*?)</string>", text)[1]))
    for frame, x, y, w, h in re.findall(r"<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*"
                                        r"<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>", text):
        x, y, w, h = map(int, (x, y, w, h))
        FRAMES[frame] = texture.crop((x, y, x + w, y + h)).convert("RGBA")


class Font:
    def __init__(self, name):
        self.chars = {}
        for line in open(os.path.join(FONTS, name)):
            fields = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', line))
            if line.startswith("common"):
                self.line_height, self.base = int(fields["lineHeight"]), int(fields["base"])
            elif line.startswith("page"):
                self.page = Image.open(os.path.join(FONTS, fields["file"].strip('"'))).convert("RGBA")
            elif line.startswith("char "):
                self.chars[chr(int(fields["id"]))] = {k: int(v) for k, v in fields.items() if k != "letter"}

    def render(self, text, max_width=0, spacing=0):
        lines = _wrap(self, text, max_width) if max_width else text.split("\n")
        widths = [sum(self.chars.get(c, {"xadvance": 0})["xadvance"] for c in line) for line in lines]
        width, step = max(widths + [1]), self.line_height + spacing
        image = Image.new("RGBA", (width + 40, step * len(lines) + 200), (0, 0, 0, 0))
        for row, (line, lw) in enumerate(zip(lines, widths)):
            pen = (width - lw) // 2 if max_width else 0
            for c in line:
                g = self.chars.get(c)
                if not g:
                    continue
                if g["width"]:
                    glyph = self.page.crop((g["x"], g["y"], g["x"] + g["width"], g["y"] + g["height"]))
                    image.alpha_composite(glyph, (20 + pen + g["xoffset"], 20 + row * step + g["yoffset"]))
                pen += g["xadvance"]
        return image, (width, step * len(lines) - spacing)


def _wrap(font, text, max_width):
    lines, line = [], ""
    for word in text.split(" "):
        trial = (line + " " + word).strip()
        if line and sum(font.chars[c]["xadvance"] for c in trial) > max_width:
            lines.append(line)
            line = word
        else:
            line = trial
    return lines + [line]


def put(canvas, image, x, y, sx=1.0, sy=None, anchor=(0.5, 0.5), rotation=0, size=None):
    """Draws image with its anchor at design point (x, y), y up."""
    sy = sx if sy is None else sy
    cw, ch = size or image.size
    w, h = max(1, round(image.width * abs(sx))), max(1, round(image.height * abs(sy)))
    scaled = image.resize((w, h), Image.LANCZOS)
    ax, ay = anchor[0] * cw * sx, (1 - anchor[1]) * ch * sy
    if rotation:
        scaled = scaled.rotate(-rotation, expand=True, resample=Image.BICUBIC)
        ax, ay = scaled.width / 2, scaled.height / 2
    canvas.alpha_composite(scaled, (round(x - ax), round(H - y - ay)))


def label(canvas, font, text, x, y, scale=1.0, anchor=(0.5, 0.5), max_width=0, spacing=0):
    image, size = font.render(text, max_width, spacing)
    # the rendered image has a 20 px margin; shift so that the line box is what the anchor refers to
    put(canvas, image, x - 20 * scale + 0 * 0, y + 20 * scale, scale, anchor=(anchor[0] * size[0] / image.width,
        1 - (1 - anchor[1]) * size[1] / image.height), size=image.size)


def frame(canvas, name, x, y, scale=1.0, sy=None, anchor=(0.5, 0.5), rotation=0):
    put(canvas, FRAMES[name], x, y, scale, sy, anchor, rotation)


def background(name):
    image = Image.open(os.path.join(HD, name)).convert("RGBA")
    return image.resize((W, H), Image.LANCZOS)


def main_menu(fonts):
    c = background("bg_menu.jpg")
    title = FRAMES["title_game.png"]
    frame(c, "title_game.png", W / 2, H - 180, (W - 50) / title.width)
    names = ["btn_classic_mode.png", "btn_endless_mode.png", "btn_challenge_mode.png", "btn_time_mode.png"]
    heights = [FRAMES[n].height for n in names]
    total = sum(heights) - 35 * (len(names) - 1)
    y = H / 2 - 50 + total / 2
    for n, h in zip(names, heights):
        frame(c, n, W / 2, y - h / 2)
        y -= h - 35
    row = [("btn_rank.png", 0.65), ("btn_share.png", 0.8), ("btn_rate.png", 0.8), ("btn_music_on.png", 0.8),
           ("btn_sound_off.png", 0.8)]
    total = sum(FRAMES[n].width * s for n, s in row)
    x = W / 2 - total / 2
    for n, s in row:
        frame(c, n, x + FRAMES[n].width * s / 2, 150, s)
        x += FRAMES[n].width * s
    return c


def play_screen(fonts, mode_name="CLASSIC"):
    c = background("bg_gameplay.jpg")
    cell, cx, cy = 36, W / 2, H / 2
    pos = lambda col, row: (cx + cell * (col - 4.5), cy + cell * (row - 10.5))
    for col in range(10):
        for row in range(22):
            frame(c, "block_board.png", *pos(col, row), 0.825)
    colours = ["blue", "green", "pink", "purple", "red", "white", "yellow"]
    stack = ["rrggbb.yyp", "pbbgyyrrpw", "wpgg.ybbrr", "yy.ppwgg.b", "..r...g..."]
    for row, line in enumerate(stack):
        for col, ch in enumerate(line):
            if ch != ".":
                name = next(k for k in colours if k[0] == ch)
                frame(c, f"block_{name}.png", *pos(col, row), 0.85)
    frame(c, "block_thunder.png", *pos(4, 0), 0.85)
    for col, row in ((4, 14), (3, 13), (4, 13), (5, 13)):
        frame(c, "block_purple.png", *pos(col, row), 0.85)
    w, h = FRAMES["board_edge_top.png"].width, FRAMES["board_edge_left.png"].height
    k = cell * 10 / (w - 65)
    m = (cell * 10 - (w - 65)) / (w - 65) + 8
    v = (cell * 22 - 40) / h - 0.0192
    frame(c, "board_edge_top.png", cx, cy + cell * 11, k, 1)
    frame(c, "board_edge_bot.png", cx, cy - cell * 11, k, 1)
    frame(c, "board_edge_left.png", cx - cell * 5 - m + 1, cy + 3, k, v)
    frame(c, "board_edge_right.png", cx + cell * 5 + m - 1, cy + 3, k, v)
    box = fonts["box_font-export2x.fnt"]
    slots = [(-254, 220), (-254, 0), (-254, -220), (258, 220), (258, 0), (258, -220)]
    for title, (sx, sy) in zip(["COMBO", "LEVEL", "GOAL", "NEXT", "TIMER", "HOLD"], slots):
        frame(c, "box_holder.png", cx + sx, cy + sy, 0.88)
        label(c, box, title, cx + sx, cy + sy + 107, 0.5)
    label(c, box, "3", cx - 254, cy + 220 + 92)
    label(c, box, "12", cx - 254, cy + 92)
    label(c, box, "40", cx - 254, cy - 220 + 92)
    label(c, box, "01", cx + 254 - 2, cy + 80, 0.78, anchor=(1, 0.5))
    label(c, box, ":", cx + 254 + 4, cy + 80, 0.78)
    label(c, box, "27", cx + 254 + 10, cy + 80, 0.78, anchor=(0, 0.5))
    for (px, py), cells, colour in (((W / 2 + 254, H / 2 + 210), [(0, 0), (1, 0), (2, 0), (3, 0)], "blue"),
                                    ((W / 2 + 254, H / 2 - 230), [(0, 0), (1, 0), (1, 1), (2, 1)], "red")):
        mx = sum(a for a, _ in cells) / len(cells) * cell
        my = sum(b for _, b in cells) / len(cells) * cell
        for a, b in cells:
            frame(c, f"block_{colour}.png", px - 0.6 * mx + 0.6 * a * cell, py - 0.6 * my + 0.6 * b * cell, 0.51)
    bar = FRAMES["top_bar_2.png"]
    b = bar.height
    frame(c, "top_bar_2.png", W / 2, H, W / bar.width, 1, anchor=(0.5, 1))
    frame(c, "btn_pause.png", 0.9 * W, H - b / 2 - 12, 0.66)
    label(c, fonts["font_new-export.fnt"], mode_name, 0.9 * W, H - 18, 0.52)
    frame(c, "txt_best_2.png", 0.2 * W, H - b / 2 + 26)
    frame(c, "txt_score.png", 0.2 * W, H - b / 2 - 14)
    label(c, fonts["number_02-export2x.fnt"], "48210", 0.5 * W, H - b / 2 + 64, 0.66)
    label(c, fonts["number_01-export2x.fnt"], "12850", 0.5 * W, H - b / 2 + 34, 0.84)
    frame(c, "lb_combo.png", W / 2, H / 2 + 150, 1, rotation=-15)
    label(c, fonts["t1-export.fnt"], "4", W / 2, H / 2 + 180, 0.45)
    label(c, fonts["font_new-export.fnt"], "+120", W / 2, H / 2 + 40)
    label(c, fonts["font_new-export.fnt"], "Fever score\n120 x 2", W / 2, H - 300)
    return c


def popups(fonts):
    shots = []
    for kind in ("pause", "over", "confirm"):
        c = play_screen(fonts)
        dim = Image.new("RGBA", (W, H), (0, 0, 0, 150))
        c.alpha_composite(dim)
        x0, y0 = W / 2, H / 2
        if kind == "pause":
            frame(c, "box_popup.png", x0, y0)
            frame(c, "title_popup_pause.png", x0, y0 + 210, 0.8)
            for n, y in (("btn_play_pause.png", 110), ("btn_replay_pause.png", 10), ("btn_menu_pause.png", -90)):
                frame(c, n, x0, y0 + y)
            frame(c, "btn_music_pause_on.png", x0 - 60, y0 - 190, 0.74)
            frame(c, "btn_sound_pause_off.png", x0 + 60, y0 - 190, 0.74)
        elif kind == "over":
            frame(c, "box_popup.png", x0, y0)
            frame(c, "title_popup_over.png", x0, y0 + 215)
            label(c, fonts["number_02-export2x.fnt"], "48210", x0, y0 + 140, 0.8)
            label(c, fonts["number_01-export.fnt"], "52340", x0, y0 + 5, 1.2)
            frame(c, "txt_best_2.png", x0, y0 + 130)
            frame(c, "txt_score.png", x0, y0 + 25)
            frame(c, "ic_newscore.png", x0 + 60, y0 + 130, 0.3, rotation=20)
            frame(c, "btn_replay_gover.png", x0, y0 - 125)
            frame(c, "btn_share_gover.png", x0 - 100, y0 - 200, 0.85)
            frame(c, "btn_menu_gover.png", x0 + 100, y0 - 200, 0.85)
        else:
            bw, bh = FRAMES["box_popup.png"].size
            frame(c, "box_popup.png", x0, y0, 0.9)
            frame(c, "btn_continue.png", x0, y0 + 185 - bh / 2)
            frame(c, "btn_newgame.png", x0, y0 + 100 - bh / 2)
            frame(c, "btn_X.png", x0 + bw / 2 - 38, y0 + bh / 2 - 38)
            label(c, fonts["box_font-export2x.fnt"], "Do you want to continue your previous game, if you choose "
                  "<New Game> your previous saved will be erased", x0, y0 + 170, 0.7,
                  max_width=FRAMES["btn_continue.png"].width + 180, spacing=10)
        shots.append((kind, c))
    return shots


def main(out):
    for sheet in ("board_edge.plist", "plonkit_plus_0.plist", "plonkit_plus_1.plist", "plonkit_plus_2.plist"):
        load_sheet(sheet)
    fonts = {n: Font(n) for n in os.listdir(FONTS) if n.endswith(".fnt")}
    os.makedirs(out, exist_ok=True)
    main_menu(fonts).convert("RGB").save(os.path.join(out, "menu.png"))
    play_screen(fonts).convert("RGB").save(os.path.join(out, "play.png"))
    for kind, image in popups(fonts):
        image.convert("RGB").save(os.path.join(out, f"popup_{kind}.png"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/plonkit-mockup")
