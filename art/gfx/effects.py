"""Frames of the two effect animations and the particle textures.

The lightning bolt is 400 px long: the thunder row effect is centred on the board, which is 360 units
wide, so the bolt reaches a little past both rails.
"""

import random

from svg import Picture, blur, defs, radial, text, linear, FONT_CONDENSED

BOLT_W, BOLT_H = 400, 128


def _displace(rng, a, b, spread, depth):
    """Midpoint displacement: the jagged, self-similar line of a lightning strike."""
    if depth == 0:
        return [a]
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + rng.uniform(-spread, spread))
    # a slow decay keeps sharp kinks at the finest scale
    return _displace(rng, a, mid, spread * 0.62, depth - 1) + _displace(rng, mid, b, spread * 0.62, depth - 1)


def _path(points):
    return "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in points)


def _bolt(rng, spread):
    end = (BOLT_W - 4, BOLT_H / 2 + rng.uniform(-8, 8))
    main = _displace(rng, (4, BOLT_H / 2 + rng.uniform(-8, 8)), end, spread, 6) + [end]
    forks = []
    for _ in range(3):
        start = main[rng.randrange(8, len(main) - 16)]
        tip = (start[0] + rng.uniform(40, 90), start[1] + rng.choice((-1, 1)) * rng.uniform(18, 34))
        forks.append(_displace(rng, start, tip, 10, 4) + [tip])
    return _path(main), [_path(f) for f in forks]


def thunder_frames():
    rng = random.Random(7)
    # (core width, glow opacity, overall opacity): a flash, four strikes, a fade
    steps = [(2, 0.5, 0.6), (6, 1.0, 1.0), (7, 1.0, 1.0), (6, 0.9, 1.0), (5, 0.8, 0.9), (4, 0.6, 0.7),
             (3, 0.4, 0.45), (2, 0.25, 0.2)]
    frames = []
    for i, (core, glow, alpha) in enumerate(steps, 1):
        main, forks = _bolt(rng, 24)
        branches = "".join(f'<path d="{f}" fill="none" stroke="#d6e8ff" stroke-width="{max(1, core / 3)}" '
                           f'opacity="0.8" filter="url(#g2)"/>' for f in forks)
        body = (defs(blur("g", 6), blur("g2", 1))
                + f'<g opacity="{alpha}" stroke-linejoin="round" stroke-linecap="round">'
                + f'<path d="{main}" fill="none" stroke="#6aa8ff" stroke-width="{core * 4}" opacity="{glow}" filter="url(#g)"/>'
                + branches
                + f'<path d="{main}" fill="none" stroke="#e8f2ff" stroke-width="{core}" stroke-linejoin="round"/>'
                + f'<path d="{main}" fill="none" stroke="#ffffff" stroke-width="{max(1, core / 2.5)}" stroke-linejoin="round"/>'
                + "</g>")
        frames.append(Picture(f"eff_thunder_{i:02d}.png", BOLT_W, BOLT_H, body))
    return frames


def fever_frames():
    rng = random.Random(5)
    frames = []
    for i in range(1, 9):
        flames = ""
        for k in range(9):
            x = 20 + k * 32 + rng.uniform(-6, 6)
            h = rng.uniform(40, 80)
            flames += (f'<path d="M{x - 16} 130 Q{x - 14} {130 - h * 0.6} {x} {130 - h} Q{x + 14} {130 - h * 0.6} '
                       f'{x + 16} 130 Z" fill="url(#fl)" opacity="0.85"/>')
        size = 64 + 4 * (i % 2)
        body = (defs(linear("fl", [(0, "#fff3a0"), (0.5, "#ff8a00"), (1, "#ff2a00", 0.2)], 0, 1, 0, 0),
                     linear("tx", [(0, "#ffffff"), (1, "#ffd23a")]), blur("b", 3))
                + f'<g filter="url(#b)">{flames}</g>'
                + text(160, 102, "FEVER!", size, "url(#tx)", "#7a1400", 9, family=FONT_CONDENSED))
        frames.append(Picture(f"eff_fever_{i:02d}.png", 320, 140, body))
    return frames


def _soft_dot(name, size, inner, outer):
    body = (defs(radial("d", [(0, "#ffffff", inner), (0.45, "#ffffff", inner * 0.6), (1, "#ffffff", outer)]))
            + f'<circle cx="{size / 2}" cy="{size / 2}" r="{size / 2}" fill="url(#d)"/>')
    return Picture(name, size, size, body)


def particle_textures():
    # white, so that the particle files colour them
    return [_soft_dot("particle_spark.png", 32, 1.0, 0.0), _soft_dot("particle_puff.png", 48, 0.8, 0.0),
            _soft_dot("particle_flame.png", 64, 0.9, 0.0)]
