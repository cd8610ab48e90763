"""Bitmap fonts in BMFont text format, rendered from a TrueType file with an outline and a vertical
gradient, glyphs packed on one PNG page."""

from PIL import Image, ImageDraw, ImageFont

from pack import pack


def _gradient(width, height, top, bottom, y0, y1):
    image = Image.new("RGBA", (width, height))
    pixels = image.load()
    for y in range(height):
        t = min(1.0, max(0.0, (y - y0) / max(1, y1 - y0)))
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        for x in range(width):
            pixels[x, y] = colour
    return image


def _hex(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def build(spec, page_name):
    """spec: FontSpec. Returns (fnt text, page image)."""
    font = ImageFont.truetype(spec.ttf, spec.size)
    stroke = spec.outline
    ascent, descent = font.getmetrics()
    cap_top = font.getbbox("H", anchor="ls")[1]  # negative: cap height above the baseline
    # outlines may overlap the line above or below; lines stay as close as the face's own
    line_height = ascent + descent
    natural_base = ascent
    # "drop" moves the glyphs below the centre of their line box (see the font specs for why)
    cap_centre = natural_base + cap_top / 2
    base = round(natural_base + (line_height / 2 + spec.drop - cap_centre)) if spec.drop else natural_base

    glyphs = {}
    for ch in spec.charset:
        if ch == " ":
            glyphs[ch] = (None, 0, 0, round(font.getlength(" ")))
            continue
        left, top, right, bottom = font.getbbox(ch, anchor="ls", stroke_width=stroke)
        w, h = right - left + 2, bottom - top + 2
        fill_mask = Image.new("L", (w, h))
        full_mask = Image.new("L", (w, h))
        origin = (1 - left, 1 - top)
        ImageDraw.Draw(full_mask).text(origin, ch, font=font, fill=255, anchor="ls", stroke_width=stroke, stroke_fill=255)
        ImageDraw.Draw(fill_mask).text(origin, ch, font=font, fill=255, anchor="ls")
        image = Image.new("RGBA", (w, h), _hex(spec.outline_colour) + (0,))
        image.putalpha(full_mask)
        gradient = _gradient(w, h, _hex(spec.top), _hex(spec.bottom), origin[1] + cap_top, origin[1])
        image.paste(gradient, (0, 0), fill_mask)
        # half the outline is added to the advance: outlines may touch, fills never overlap
        glyphs[ch] = (image, left - 1, top - 1, round(font.getlength(ch) + stroke / 2))

    drawn = [(ch, g[0].width, g[0].height) for ch, g in glyphs.items() if g[0] is not None]
    positions, size = pack(drawn)
    page = Image.new("RGBA", size, (0, 0, 0, 0))
    lines = [f'info face="{spec.face}" size={spec.size} bold=1 italic=0 charset="" unicode=1 stretchH=100 '
             f'smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline={stroke}',
             f'common lineHeight={line_height} base={base} scaleW={page.width} scaleH={page.height} pages=1 packed=0',
             f'page id=0 file="{page_name}"',
             f'chars count={len(glyphs)}']
    for ch in sorted(glyphs, key=ord):
        image, xoff, top, advance = glyphs[ch]
        x = y = w = h = 0
        if image is not None:
            x, y = positions[ch]
            w, h = image.width, image.height
            page.paste(image, (x, y))
        yoffset = base + top if image is not None else 0
        lines.append(f"char id={ord(ch)} x={x} y={y} width={w} height={h} xoffset={xoff} "
                     f"yoffset={yoffset} xadvance={advance} page=0 chnl=15")
    return "\n".join(lines) + "\n", page
