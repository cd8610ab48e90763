"""A packer for sprite sheets and font pages, and the texture-packer property list (format 2) that describes
a sheet.

Frames are stored whole (not trimmed, not rotated), two pixels apart and from the edges, so that linear
filtering at reduced scales never picks up a neighbour. Each sheet is as small as the widths, placement
rules and orders tried below can make it: its pixels are held decoded and uploaded whole.
"""

import struct

from PIL import Image

PAD = 2
STEP = 16  # the renderer takes any texture size, so sheets only keep a tidy multiple
MAX_SIDE = 2048
# The desktop renderer draws a quad in pieces of at most LARGEST_PIECE screen pixels a side; frames are kept exact
# for it up to LARGEST_SCALE times their size.
LARGEST_PIECE = 512
LARGEST_SCALE = 2


def round_up(n, step=STEP):
    return -(-n // step) * step


# How a free rectangle (fw x fh at fx, fy) scores for an item of iw x ih: lower is better.
FITS = [
    lambda fx, fy, fw, fh, iw, ih: (min(fw - iw, fh - ih), max(fw - iw, fh - ih)),  # best short side
    lambda fx, fy, fw, fh, iw, ih: (max(fw - iw, fh - ih), min(fw - iw, fh - ih)),  # best long side
    lambda fx, fy, fw, fh, iw, ih: (fw * fh - iw * ih, min(fw - iw, fh - ih)),  # best area
    lambda fx, fy, fw, fh, iw, ih: (fy + ih, fx),  # bottom-left
]
# The orders in which items are offered: largest first by one measure or another, the name last.
ORDERS = [
    lambda name, w, h: (-h, -w, name),
    lambda name, w, h: (-w, -h, name),
    lambda name, w, h: (-w * h, -h, name),
    lambda name, w, h: (-max(w, h), -min(w, h), name),
    lambda name, w, h: (-(w + h), -h, name),
]


def _split(free, x0, y0, x1, y1):
    """The free rectangles (x0, y0, x1, y1) left once the given one is taken, none inside another."""
    untouched, pieces = [], []
    for f in free:
        fx0, fy0, fx1, fy1 = f
        if x0 >= fx1 or x1 <= fx0 or y0 >= fy1 or y1 <= fy0:
            untouched.append(f)
            continue
        if x0 > fx0:
            pieces.append((fx0, fy0, x0, fy1))
        if x1 < fx1:
            pieces.append((x1, fy0, fx1, fy1))
        if y0 > fy0:
            pieces.append((fx0, fy0, fx1, y0))
        if y1 < fy1:
            pieces.append((fx0, y1, fx1, fy1))
    # untouched rectangles held none of each other before, so only the new pieces need comparing
    kept, others = [], pieces + untouched
    for i, a in enumerate(pieces):
        ax0, ay0, ax1, ay1 = a
        for j, b in enumerate(others):
            if b[0] <= ax0 and b[1] <= ay0 and ax1 <= b[2] and ay1 <= b[3] and j != i and (b != a or j < i):
                break
        else:
            kept.append(a)
    for ax0, ay0, ax1, ay1 in kept:
        untouched = [b for b in untouched if not (ax0 <= b[0] and ay0 <= b[1] and b[2] <= ax1 and b[3] <= ay1)]
    return untouched + kept


def max_rects(order, width, height, fit):
    """Places (name, w, h) items, in order, on a width x height sheet, each PAD from its neighbours and the
    edges, where `fit` likes it best; returns name -> (x, y), or None if one finds no room."""
    # each item takes PAD more to its right and below, so the free space starts PAD in from the edges
    free = [(PAD, PAD, width, height)]
    positions = {}
    for name, w, h in order:
        iw, ih = w + PAD, h + PAD
        best = None
        for fx0, fy0, fx1, fy1 in free:
            fw, fh = fx1 - fx0, fy1 - fy0
            if iw <= fw and ih <= fh:
                key = (fit(fx0, fy0, fw, fh, iw, ih), fy0, fx0)
                if best is None or key < best:
                    best = key
        if best is None:
            return None
        x, y = best[2], best[1]
        positions[name] = (x, y)
        free = _split(free, x, y, x + iw, y + ih)
    return positions


def _f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def _texels_found(start, end, side, pieces):
    """(texel meant, texel found) for a frame's edges and whole-texel piece cuts along one side, as the desktop's
    software renderer finds them: it lerps each cut from the quad's first corner in 32-bit floats
    (u0 + (u1 - u0) * i / n) and truncates u * side, so a cut that comes back a hair short (1.9999999)
    shifts the picture by a texel."""
    near, far = _f32(start / side), _f32(end / side)
    for i in range(pieces + 1):
        meant = start + (end - start) * i / pieces
        if meant == int(meant):
            u = _f32(near + _f32(_f32(far - near) * _f32(i / pieces)))
            yield int(meant), int(_f32(u * side))


def _pieces(side):
    return range(1, -(-side * LARGEST_SCALE // LARGEST_PIECE) + 1)


def _come_back(order, positions, side, axis):
    """Whether every frame's texels along one axis (0: columns, lerped from the left edge; 1: rows, lerped
    from the bottom edge up) come back whole, at every piece count the renderer uses for it."""
    for name, *size in order:
        start, length = positions[name][axis], size[axis]
        near, far = (start, start + length) if axis == 0 else (start + length, start)
        for n in _pieces(length):
            if any(meant != found for meant, found in _texels_found(near, far, side, n)):
                return False
    return True


def _columns_come_back(order, positions, width):
    return _come_back(order, positions, width, 0)


def _rows_come_back(order, positions, height):
    return _come_back(order, positions, height, 1)


def _lowest(order, width, low, high, fit):
    """(height, positions) for the lowest height in [low, high], a multiple of STEP, that halving finds this
    order and fit to place everything in; None if they need more than high."""
    found, height = None, high
    while low <= high:
        positions = max_rects(order, width, height, fit)
        if positions is None:
            if found is None:
                return None
            low = height + STEP
        else:
            # a packing may use less height than it was given: that is the next bound to beat
            used = round_up(max(positions[name][1] + h for name, _, h in order) + PAD)
            found, high = (used, positions), used - STEP
        height = (low + high) // (2 * STEP) * STEP
    return found


def pack(sizes):
    """Positions for (name, w, h) items on the smallest sheet (by area, then the squarer, then the narrower)
    that any width, fit and order found with every edge coming back whole; returns (positions, (width, height))."""
    if not sizes:
        return {}, (STEP, STEP)
    need = sum((w + PAD) * (h + PAD) for _, w, h in sizes)
    widest = max(w for _, w, _ in sizes) + 2 * PAD
    tallest = max(h for _, _, h in sizes) + 2 * PAD
    if widest > MAX_SIDE or tallest > MAX_SIDE:
        raise ValueError(f"a {widest - 2 * PAD}x{tallest - 2 * PAD} px item does not fit a {MAX_SIDE} px sheet")
    orders = [sorted(sizes, key=lambda item: order(*item)) for order in ORDERS]
    best = None  # ((area, longer side, width), positions)
    for width in range(round_up(widest), MAX_SIDE + 1, STEP):
        low = round_up(max(tallest, PAD + -(-need // (width - PAD))))
        high = MAX_SIDE if best is None else min(MAX_SIDE, best[0][0] // width // STEP * STEP)
        if low > high:
            continue
        for order in orders:
            for fit in FITS:
                found = _lowest(order, width, low, high, fit)
                if found is None:
                    continue
                height, positions = found
                if not _columns_come_back(order, positions, width):
                    continue
                # a few empty rows more can bring every row back whole where the lowest height does not
                for taller in range(height, MAX_SIDE + 1, STEP):
                    key = (width * taller, max(width, taller), width)
                    if best is not None and key >= best[0]:
                        break
                    if _rows_come_back(order, positions, taller):
                        best = (key, positions)
                        high = taller - STEP
                        break
    if best is None:
        raise ValueError(f"{len(sizes)} items do not fit a {MAX_SIDE} px sheet")
    (area, _, width), positions = best
    return positions, (width, area // width)


def pack_sheet(images):
    """images: name -> RGBA image. Returns the sheet image and name -> (x, y, w, h)."""
    positions, size = pack([(n, im.width, im.height) for n, im in images.items()])
    sheet = Image.new("RGBA", size, (0, 0, 0, 0))
    frames = {}
    for name, (x, y) in sorted(positions.items()):
        image = images[name]
        sheet.paste(image, (x, y))
        frames[name] = (x, y, image.width, image.height)
    return sheet, frames


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def sheet_plist(frames, texture_name, size):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '  <dict>', '    <key>frames</key>', '    <dict>']
    for name in sorted(frames):
        x, y, w, h = frames[name]
        lines += [f'      <key>{xml_escape(name)}</key>', '      <dict>',
                  '        <key>frame</key>', f'        <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>',
                  '        <key>offset</key>', '        <string>{0,0}</string>',
                  '        <key>rotated</key>', '        <false/>',
                  '        <key>sourceColorRect</key>', f'        <string>{{{{0,0}},{{{w},{h}}}}}</string>',
                  '        <key>sourceSize</key>', f'        <string>{{{w},{h}}}</string>', '      </dict>']
    lines += ['    </dict>', '    <key>metadata</key>', '    <dict>',
              '      <key>format</key>', '      <integer>2</integer>',
              '      <key>pixelFormat</key>', '      <string>RGBA8888</string>',
              '      <key>premultiplyAlpha</key>', '      <false/>',
              '      <key>realTextureFileName</key>', f'      <string>{texture_name}</string>',
              '      <key>size</key>', f'      <string>{{{size[0]},{size[1]}}}</string>',
              '      <key>textureFileName</key>', f'      <string>{texture_name}</string>',
              '    </dict>', '  </dict>', '</plist>', '']
    return "\n".join(lines)


def flat_plist(values):
    """A flat dict plist (particle files): numbers as <real>, text as <string>, in key order."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key in sorted(values):
        value = values[key]
        lines.append(f'\t<key>{key}</key>')
        if isinstance(value, str):
            lines.append(f'\t<string>{xml_escape(value)}</string>')
        else:
            lines.append(f'\t<real>{float(value):g}</real>')
    lines += ['</dict>', '</plist>', '']
    return "\n".join(lines)
