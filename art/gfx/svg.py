"""Small SVG vocabulary shared by every picture: documents, gradients, glossy shapes, outlined text.

Every picture is a function returning a Picture; the pipeline renders it with rsvg-convert.
"""

from dataclasses import dataclass
from functools import lru_cache

from PIL import ImageFont

FONT = "DejaVu Sans"
FONT_CONDENSED = "DejaVu Sans Condensed"
_BOLD_FILES = {FONT: "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
               FONT_CONDENSED: "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"}


@dataclass
class Picture:
    name: str
    width: int
    height: int
    body: str

    def document(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">{self.body}</svg>')


def shade(hex_colour, factor):
    """Lighter (factor > 1) or darker (factor < 1) version of a #rrggbb colour."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if factor >= 1:
        mix = factor - 1
        r, g, b = (round(c + (255 - c) * mix) for c in (r, g, b))
    else:
        r, g, b = (round(c * factor) for c in (r, g, b))
    return f"#{min(r, 255):02x}{min(g, 255):02x}{min(b, 255):02x}"


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1):
    parts = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in _stops(stops))
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{parts}</linearGradient>'


def radial(gid, stops, cx=0.5, cy=0.5, r=0.5):
    parts = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in _stops(stops))
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{parts}</radialGradient>'


def _stops(stops):
    for stop in stops:
        yield stop if len(stop) == 3 else (stop[0], stop[1], 1)


def blur(fid, deviation):
    return (f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{deviation}"/></filter>')


def defs(*items):
    return "<defs>" + "".join(items) + "</defs>"


def rect(x, y, w, h, r, fill, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" fill="{fill}" {extra}/>'


def text(x, y, content, size, fill, stroke=None, stroke_width=0, family=FONT, weight="bold",
         anchor="middle", extra=""):
    outline = (f'stroke="{stroke}" stroke-width="{stroke_width}" stroke-linejoin="round" paint-order="stroke"'
               if stroke else "")
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-weight="{weight}" font-size="{size}" '
            f'text-anchor="{anchor}" fill="{fill}" {outline} {extra}>{escape(content)}</text>')


@lru_cache(maxsize=None)
def _face(family, size):
    return ImageFont.truetype(_BOLD_FILES[family], size)


def fit(words, size, max_width, family=FONT):
    """The largest font size up to size at which the bold words, outline included, fit max_width."""
    while size > 8 and _face(family, size).getlength(words) + size * 0.16 > max_width:
        size -= 1
    return size


def escape(content):
    return content.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def glossy_pill(prefix, x, y, w, h, colour, pressed=False):
    """A rounded, bevelled button face: dark rim, colour gradient, shine on the upper half.

    A pressed face is darker, sits 4 px lower and loses most of its shine, so the press reads at a glance.
    """
    drop = 4 if pressed else 0
    base = shade(colour, 0.78) if pressed else colour
    r = min(h / 2, 40)
    shine = 0.25 if pressed else 0.55
    return (defs(linear(f"{prefix}f", [(0, shade(base, 1.35)), (0.5, base), (1, shade(base, 0.7))]),
                 linear(f"{prefix}s", [(0, "#ffffff", shine), (1, "#ffffff", 0.05)]),
                 blur(f"{prefix}b", 3))
            + (rect(x + 2, y + 7, w, h, r, "#000000", f'opacity="0.45" filter="url(#{prefix}b)"') if not pressed else "")
            + rect(x, y + drop, w, h, r, shade(base, 0.45))
            + rect(x + 3, y + 3 + drop, w - 6, h - 6, r - 3, f"url(#{prefix}f)")
            + rect(x + 9, y + 6 + drop, w - 18, h * 0.42, (h * 0.42) / 2, f"url(#{prefix}s)"))


def glossy_disc(prefix, cx, cy, radius, colour, pressed=False):
    drop = 3 if pressed else 0
    base = shade(colour, 0.78) if pressed else colour
    shine = 0.25 if pressed else 0.6
    cy += drop
    return (defs(radial(f"{prefix}f", [(0, shade(base, 1.3)), (0.75, base), (1, shade(base, 0.65))], cy=0.35, r=0.7),
                 linear(f"{prefix}s", [(0, "#ffffff", shine), (1, "#ffffff", 0.0)]),
                 blur(f"{prefix}b", 3))
            + (f'<circle cx="{cx + 1}" cy="{cy + 5}" r="{radius}" fill="#000" opacity="0.4" filter="url(#{prefix}b)"/>'
               if not pressed else "")
            + f'<circle cx="{cx}" cy="{cy}" r="{radius}" fill="{shade(base, 0.45)}"/>'
            + f'<circle cx="{cx}" cy="{cy}" r="{radius - 3}" fill="url(#{prefix}f)"/>'
            + f'<ellipse cx="{cx}" cy="{cy - radius * 0.45}" rx="{radius * 0.68}" ry="{radius * 0.4}" '
              f'fill="url(#{prefix}s)"/>')
