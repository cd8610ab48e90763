"""Glossy buttons and round icon buttons, each with a pressed ("_click") twin.

Mode buttons keep 25 px of clear margin above and below the face: the main menu stacks them with
35 units of overlap, which leaves a small gap between the faces.
"""

import math

from svg import Picture, fit, glossy_disc, glossy_pill, text, FONT_CONDENSED

INK = "#ffffff"
INK_EDGE = "#1a1030"


def _icon_style(extra=""):
    return f'fill="{INK}" stroke="{INK_EDGE}" stroke-width="3" stroke-linejoin="round" {extra}'


# Icon painters draw inside a unit box of half-size u centred on (x, y).
def icon_play(x, y, u):
    return f'<path d="M{x - 0.55 * u} {y - 0.75 * u} L{x + 0.8 * u} {y} L{x - 0.55 * u} {y + 0.75 * u} Z" {_icon_style()}/>'


def icon_pause(x, y, u):
    return (f'<rect x="{x - 0.6 * u}" y="{y - 0.7 * u}" width="{0.42 * u}" height="{1.4 * u}" rx="{0.1 * u}" {_icon_style()}/>'
            f'<rect x="{x + 0.18 * u}" y="{y - 0.7 * u}" width="{0.42 * u}" height="{1.4 * u}" rx="{0.1 * u}" {_icon_style()}/>')


def icon_replay(x, y, u):
    r = 0.62 * u
    return (f'<path d="M{x + r} {y} A{r} {r} 0 1 1 {x + 0.2 * u} {y - r * 0.97}" fill="none" stroke="{INK_EDGE}" '
            f'stroke-width="{0.34 * u + 6}" stroke-linecap="round"/>'
            f'<path d="M{x + r} {y} A{r} {r} 0 1 1 {x + 0.2 * u} {y - r * 0.97}" fill="none" stroke="{INK}" '
            f'stroke-width="{0.34 * u}" stroke-linecap="round"/>'
            f'<path d="M{x + 0.05 * u} {y - 1.0 * u} L{x + 0.6 * u} {y - 0.6 * u} L{x + 0.02 * u} {y - 0.2 * u} Z" {_icon_style()}/>')


def icon_home(x, y, u):
    return (f'<path d="M{x - 0.85 * u} {y - 0.05 * u} L{x} {y - 0.85 * u} L{x + 0.85 * u} {y - 0.05 * u} '
            f'L{x + 0.6 * u} {y - 0.05 * u} L{x + 0.6 * u} {y + 0.75 * u} L{x + 0.15 * u} {y + 0.75 * u} '
            f'L{x + 0.15 * u} {y + 0.3 * u} L{x - 0.15 * u} {y + 0.3 * u} L{x - 0.15 * u} {y + 0.75 * u} '
            f'L{x - 0.6 * u} {y + 0.75 * u} L{x - 0.6 * u} {y - 0.05 * u} Z" {_icon_style()}/>')


def icon_star(x, y, u):
    pts = " ".join(f"{x + (u if i % 2 == 0 else 0.42 * u) * math.cos(math.pi * i / 5 - math.pi / 2):.2f},"
                   f"{y + 0.08 * u + (u if i % 2 == 0 else 0.42 * u) * math.sin(math.pi * i / 5 - math.pi / 2):.2f}"
                   for i in range(10))
    return f'<polygon points="{pts}" {_icon_style()}/>'


def icon_share(x, y, u):
    nodes = [(x + 0.5 * u, y - 0.55 * u), (x - 0.55 * u, y), (x + 0.5 * u, y + 0.55 * u)]
    lines = "".join(f'<line x1="{nodes[1][0]}" y1="{nodes[1][1]}" x2="{nx}" y2="{ny}" stroke="{INK_EDGE}" '
                    f'stroke-width="{0.22 * u + 6}"/><line x1="{nodes[1][0]}" y1="{nodes[1][1]}" x2="{nx}" y2="{ny}" '
                    f'stroke="{INK}" stroke-width="{0.22 * u}"/>' for nx, ny in (nodes[0], nodes[2]))
    dots = "".join(f'<circle cx="{nx}" cy="{ny}" r="{0.3 * u}" {_icon_style()}/>' for nx, ny in nodes)
    return lines + dots


def icon_rank(x, y, u):
    bars = [(-0.75, 0.45, 0.9), (-0.22, 0.45, 1.5), (0.31, 0.45, 1.15)]
    return "".join(f'<rect x="{x + bx * u}" y="{y + 0.75 * u - bh * u}" width="{bw * u}" height="{bh * u}" '
                   f'rx="{0.08 * u}" {_icon_style()}/>' for bx, bw, bh in bars)


def icon_more(x, y, u):
    return "".join(f'<rect x="{x + dx * u}" y="{y + dy * u}" width="{0.66 * u}" height="{0.66 * u}" rx="{0.14 * u}" '
                   f'{_icon_style()}/>' for dx in (-0.75, 0.09) for dy in (-0.75, 0.09))


def icon_note(x, y, u):
    return (f'<path d="M{x - 0.35 * u} {y + 0.55 * u} L{x - 0.35 * u} {y - 0.6 * u} L{x + 0.65 * u} {y - 0.85 * u} '
            f'L{x + 0.65 * u} {y + 0.35 * u}" fill="none" stroke="{INK_EDGE}" stroke-width="{0.2 * u + 6}" stroke-linejoin="round"/>'
            f'<path d="M{x - 0.35 * u} {y + 0.55 * u} L{x - 0.35 * u} {y - 0.6 * u} L{x + 0.65 * u} {y - 0.85 * u} '
            f'L{x + 0.65 * u} {y + 0.35 * u}" fill="none" stroke="{INK}" stroke-width="{0.2 * u}" stroke-linejoin="round"/>'
            f'<ellipse cx="{x - 0.58 * u}" cy="{y + 0.58 * u}" rx="{0.32 * u}" ry="{0.25 * u}" {_icon_style()}/>'
            f'<ellipse cx="{x + 0.42 * u}" cy="{y + 0.38 * u}" rx="{0.32 * u}" ry="{0.25 * u}" {_icon_style()}/>')


def icon_speaker(x, y, u):
    body = (f'<path d="M{x - 0.85 * u} {y - 0.3 * u} L{x - 0.45 * u} {y - 0.3 * u} L{x + 0.05 * u} {y - 0.75 * u} '
            f'L{x + 0.05 * u} {y + 0.75 * u} L{x - 0.45 * u} {y + 0.3 * u} L{x - 0.85 * u} {y + 0.3 * u} Z" {_icon_style()}/>')
    for r in (0.4, 0.72):
        arc = f'M{x + 0.2 * u + r * u * 0.5} {y - r * u * 0.8} A{r * u} {r * u} 0 0 1 {x + 0.2 * u + r * u * 0.5} {y + r * u * 0.8}'
        body += (f'<path d="{arc}" fill="none" stroke="{INK_EDGE}" stroke-width="{0.14 * u + 6}" stroke-linecap="round"/>'
                 f'<path d="{arc}" fill="none" stroke="{INK}" stroke-width="{0.14 * u}" stroke-linecap="round"/>')
    return body


def icon_cross(x, y, u):
    d = f"M{x - 0.6 * u} {y - 0.6 * u} L{x + 0.6 * u} {y + 0.6 * u} M{x + 0.6 * u} {y - 0.6 * u} L{x - 0.6 * u} {y + 0.6 * u}"
    return (f'<path d="{d}" stroke="{INK_EDGE}" stroke-width="{0.3 * u + 6}" stroke-linecap="round"/>'
            f'<path d="{d}" stroke="{INK}" stroke-width="{0.3 * u}" stroke-linecap="round"/>')


def slashed(painter):
    def paint(x, y, u):
        d = f"M{x - 0.85 * u} {y - 0.85 * u} L{x + 0.85 * u} {y + 0.85 * u}"
        return (painter(x, y, u) + f'<path d="{d}" stroke="{INK_EDGE}" stroke-width="{0.2 * u + 6}" stroke-linecap="round"/>'
                f'<path d="{d}" stroke="#ff4a4a" stroke-width="{0.2 * u}" stroke-linecap="round"/>')
    return paint


def icon_infinity(x, y, u):
    d = (f"M{x} {y} C{x + 0.3 * u} {y - 0.5 * u} {x + 0.9 * u} {y - 0.5 * u} {x + 0.9 * u} {y} "
         f"C{x + 0.9 * u} {y + 0.5 * u} {x + 0.3 * u} {y + 0.5 * u} {x} {y} "
         f"C{x - 0.3 * u} {y - 0.5 * u} {x - 0.9 * u} {y - 0.5 * u} {x - 0.9 * u} {y} "
         f"C{x - 0.9 * u} {y + 0.5 * u} {x - 0.3 * u} {y + 0.5 * u} {x} {y} Z")
    return (f'<path d="{d}" fill="none" stroke="{INK_EDGE}" stroke-width="{0.22 * u + 6}"/>'
            f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{0.22 * u}"/>')


def icon_bolt(x, y, u):
    pts = [(0.15, -0.95), (-0.55, 0.1), (-0.05, 0.1), (-0.2, 0.95), (0.55, -0.15), (0.05, -0.15), (0.3, -0.95)]
    return f'<polygon points="{" ".join(f"{x + px * u:.1f},{y + py * u:.1f}" for px, py in pts)}" {_icon_style()}/>'


def icon_clock(x, y, u):
    return (f'<circle cx="{x}" cy="{y}" r="{0.82 * u}" {_icon_style()}/>'
            f'<path d="M{x} {y - 0.55 * u} L{x} {y} L{x + 0.4 * u} {y + 0.25 * u}" fill="none" stroke="{INK_EDGE}" '
            f'stroke-width="{0.16 * u}" stroke-linecap="round"/>')


def icon_block(x, y, u):
    return "".join(f'<rect x="{x + dx * u}" y="{y + dy * u}" width="{0.62 * u}" height="{0.62 * u}" rx="{0.1 * u}" '
                   f'{_icon_style()}/>' for dx, dy in ((-0.95, -0.05), (-0.31, -0.05), (0.33, -0.05), (-0.31, -0.69)))


def pill_button(name, label, colour, w, h, icon=None, margin=0, size=None):
    """A wide button with its label (and an optional icon at its left), normal and pressed."""
    room = w - (90 if icon else 40)
    size = fit(label, round(size or h * 0.42), room, FONT_CONDENSED)
    out = []
    for suffix, pressed in (("", False), ("_click", True)):
        drop = 4 if pressed else 0
        face_h = h - 2 * margin - 8
        body = glossy_pill("p", 4, margin, w - 8, face_h, colour, pressed)
        cy = margin + face_h / 2 + drop
        tx = w / 2
        if icon:
            body += icon(58 if margin else 46, cy, face_h * 0.26)
            tx = w / 2 + 22
        body += text(tx, cy + size * 0.36, label, size, INK, INK_EDGE, size * 0.16, family=FONT_CONDENSED)
        out.append(Picture(f"{name}{suffix}.png", w, h, body))
    return out


def disc_button(name, painter, colour, size, states=(("", False), ("_click", True))):
    out = []
    for suffix, pressed in states:
        r = size / 2 - 5
        cy = size / 2 - 2
        body = glossy_disc("d", size / 2, cy, r, colour, pressed) + painter(size / 2, cy + (3 if pressed else 0), r * 0.55)
        out.append(Picture(f"{name}{suffix}.png", size, size, body))
    return out


ORANGE, GREEN, PURPLE, BLUE, RED, TEAL, GOLD = ("#ff8a1f", "#2fc24a", "#9b4dff", "#2f8cff", "#ff3b3b",
                                               "#19b8c8", "#ffb400")
ONLY = (("", False),)


def pictures():
    pics = []
    for name, label, colour, icon in (("btn_classic_mode", "CLASSIC", ORANGE, icon_block),
                                      ("btn_endless_mode", "ENDLESS", GREEN, icon_infinity),
                                      ("btn_challenge_mode", "CHALLENGE", PURPLE, icon_bolt),
                                      ("btn_time_mode", "TIME", BLUE, icon_clock)):
        pics += pill_button(name, label, colour, 440, 150, icon, margin=25, size=46)
    pics += pill_button("btn_play_pause", "RESUME", GREEN, 300, 90, icon_play)
    pics += pill_button("btn_replay_pause", "REPLAY", ORANGE, 300, 90, icon_replay)
    pics += pill_button("btn_menu_pause", "MENU", BLUE, 300, 90, icon_home)
    pics += pill_button("btn_replay_gover", "REPLAY", GREEN, 300, 80, icon_replay)
    pics += pill_button("btn_continue", "CONTINUE", GREEN, 340, 84, icon_play)
    pics += pill_button("btn_newgame", "NEW GAME", ORANGE, 340, 84, icon_replay)
    pics += disc_button("btn_rank", icon_rank, GOLD, 120)
    pics += disc_button("btn_share", icon_share, BLUE, 120)
    pics += disc_button("btn_rate", icon_star, ORANGE, 120)
    pics += disc_button("btn_moregame", icon_more, PURPLE, 120)
    pics += disc_button("btn_music_on", icon_note, TEAL, 120, ONLY)
    pics += disc_button("btn_music_off", slashed(icon_note), "#7a8499", 120, ONLY)
    pics += disc_button("btn_sound_on", icon_speaker, TEAL, 120, ONLY)
    pics += disc_button("btn_sound_off", slashed(icon_speaker), "#7a8499", 120, ONLY)
    pics += disc_button("btn_music_pause_on", icon_note, PURPLE, 110, ONLY)
    pics += disc_button("btn_music_pause_off", slashed(icon_note), "#7a8499", 110, ONLY)
    pics += disc_button("btn_sound_pause_on", icon_speaker, PURPLE, 110, ONLY)
    pics += disc_button("btn_sound_pause_off", slashed(icon_speaker), "#7a8499", 110, ONLY)
    pics += disc_button("btn_share_gover", icon_share, BLUE, 110)
    pics += disc_button("btn_menu_gover", icon_home, PURPLE, 110)
    pics += disc_button("btn_pause", icon_pause, ORANGE, 110)
    pics += disc_button("btn_X", icon_cross, RED, 70)
    return pics
