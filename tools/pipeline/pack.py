"""A shelf packer for sprite sheets and the texture-packer property list (format 2) that describes them.

Frames are stored whole (not trimmed, not rotated), two pixels apart, so that linear filtering at
reduced scales never picks up a neighbour.
"""

from PIL import Image

PAD = 2


def shelf_pack(sizes, width):
    """Positions for (name, w, h) items on shelves of a given width, tallest first; returns (positions, height)."""
    order = sorted(sizes, key=lambda item: (-item[2], -item[1], item[0]))
    positions, x, y, shelf = {}, PAD, PAD, 0
    for name, w, h in order:
        if w + 2 * PAD > width:
            raise ValueError(f"{name} ({w} px) does not fit a {width} px sheet")
        if x + w + PAD > width:
            x, y, shelf = PAD, y + shelf + PAD, 0
        positions[name] = (x, y)
        x += w + PAD
        shelf = max(shelf, h)
    return positions, y + shelf + PAD


def round_up(n, step=16):
    # the renderer takes any texture size, so sheets only keep a tidy multiple
    return -(-n // step) * step


def pack_sheet(images, width):
    """images: name → RGBA image. Returns the sheet image and name → (x, y, w, h)."""
    positions, used = shelf_pack([(n, im.width, im.height) for n, im in images.items()], width)
    sheet = Image.new("RGBA", (width, round_up(used)), (0, 0, 0, 0))
    frames = {}
    for name, (x, y) in positions.items():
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
