"""Regenerates every file in Resources/ from the sources in art/. Same sources, same bytes."""

import os
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path[:0] = [os.path.join(ROOT, "art"), os.path.join(ROOT, "art", "gfx"), os.path.join(ROOT, "art", "sound")]

import animations  # noqa: E402
import backgrounds  # noqa: E402
import blocks  # noqa: E402
import buttons  # noqa: E402
import effects  # noqa: E402
import fonts  # noqa: E402
import icons  # noqa: E402
import lettering  # noqa: E402
import panels  # noqa: E402
import particles  # noqa: E402

import bmfont  # noqa: E402
from pack import pack_sheet, sheet_plist, flat_plist  # noqa: E402
from render import render, save_png, save_jpeg  # noqa: E402
import screens  # noqa: E402

RES = os.path.join(ROOT, "Resources")
HD = os.path.join(RES, "hd")
# The browser page's icons live beside the page, not in Resources/.
WEB_ICONS = os.path.join(ROOT, "web", "icons")


def set_output(folder):
    global RES, HD, WEB_ICONS
    RES, HD, WEB_ICONS = folder, os.path.join(folder, "hd"), None


def sheets():
    """{sheet name: pictures}: the board frame and the effects on their own sheets, the rest grouped
    by the screen that draws them."""
    by_screen = screens.group(blocks.pictures() + panels.pictures() + buttons.pictures() + lettering.pictures())
    return {"board_edge": blocks.edges(), **by_screen,
            "eff_thunder": effects.thunder_frames(), "eff_fever": effects.fever_frames()}


def render_all(pictures):
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        return dict(zip((p.name for p in pictures), pool.map(render, pictures)))


def write_text(path, content):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


def build_sheets():
    for sheet_name, pictures in sheets().items():
        images = render_all(pictures)
        sheet, frames = pack_sheet(images)
        save_png(sheet, os.path.join(HD, sheet_name + ".png"))
        write_text(os.path.join(HD, sheet_name + ".plist"), sheet_plist(frames, sheet_name + ".png", sheet.size))
        if sheet_name == "plonkit_plus_0":
            # the block pictures are also loadable as image files of the same names
            for name, image in images.items():
                if name.startswith("block_"):
                    save_png(image, os.path.join(HD, name))


def build_images():
    for name, image in render_all(backgrounds.pictures()).items():
        save_jpeg(image, os.path.join(HD, name))
    for name, image in render_all(effects.particle_textures()).items():
        save_png(image, os.path.join(HD, name))


def build_particles():
    for name, values in particles.PARTICLES.items():
        write_text(os.path.join(HD, name), flat_plist(values))


def build_animations():
    for name, spec in animations.ANIMATIONS.items():
        write_text(os.path.join(HD, name), animations.xml(spec))


def build_fonts():
    folder = os.path.join(RES, "fonts")
    os.makedirs(folder, exist_ok=True)
    for spec in fonts.FONTS:
        text, page = bmfont.build(spec, spec.file + ".png")
        write_text(os.path.join(folder, spec.file + ".fnt"), text)
        save_png(page, os.path.join(folder, spec.file + ".png"))


def build_icons():
    if WEB_ICONS is None:
        return
    os.makedirs(WEB_ICONS, exist_ok=True)
    for name, image in render_all(icons.pictures()).items():
        save_png(image.convert("RGB"), os.path.join(WEB_ICONS, name))


def build_sounds():
    import audio
    import sfx
    import music
    folder = os.path.join(RES, "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in list(sfx.EFFECTS.items()) + list(music.TRACKS.items()):
        audio.write(make(), os.path.join(folder, name))


STEPS = {"sheets": build_sheets, "images": build_images, "particles": build_particles,
         "animations": build_animations, "fonts": build_fonts, "sounds": build_sounds, "icons": build_icons}


def main(argv):
    if argv[:1] == ["--out"] and len(argv) > 1:
        set_output(os.path.abspath(argv[1]))
        argv = argv[2:]
    os.makedirs(HD, exist_ok=True)
    for step in argv or list(STEPS):
        if step not in STEPS:
            sys.exit(f"build-resources: unknown step '{step}' (steps: {', '.join(STEPS)})")
        print(f"build-resources: {step}", flush=True)
        STEPS[step]()


if __name__ == "__main__":
    main(sys.argv[1:])
