"""Checks the committed resources the way the game will use them, with Python's standard library only:
every name the game asks for exists where the engine looks, sheets, fonts, particles and animation
files are well formed and consistent with their images, sounds are real MP3/WAV files of sensible
length. With --rebuild it also regenerates everything into a temporary folder and compares bytes.

    tools/check-resources [--rebuild] [--resources DIR]
"""

import hashlib
import os
import plistlib
import re
import struct
import subprocess
import sys
import tempfile
import wave
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RES = os.path.join(ROOT, "Resources")
HD = os.path.join(RES, "hd")
# Every file name the game's code and screens ask for, one a line.
NAMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "resource-names.txt")
LAUNCH_SHEETS = ["board_edge.plist", "plonkit_plus_0.plist", "plonkit_plus_1.plist", "plonkit_plus_2.plist"]
MAX_TOTAL_BYTES = 10 * 1024 * 1024
PAD = 2  # the packer's clear gap around every frame and glyph


def use_resources(folder):
    global RES, HD
    RES, HD = folder, os.path.join(folder, "hd")


class Problems(list):
    def check(self, condition, message):
        if not condition:
            self.append(message)


# ---------------------------------------------------------------- readers

def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", head[16:24])


def jpeg_size(path):
    data = read_bytes(path)
    if data[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG file")
    i = 2
    while i + 9 < len(data):
        if data[i] != 0xFF:
            raise ValueError("broken JPEG segment")
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            return w, h
        i += 2 + length
    raise ValueError("JPEG without a frame header")


def numbers(text):
    return [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?", text)]


def read_sheet(name):
    """name → (frames {frame: (x, y, w, h)}, texture file, declared size)."""
    with open(os.path.join(HD, name), "rb") as f:
        root = plistlib.load(f)
    meta = root["metadata"]
    frames = {k: tuple(numbers(v["frame"])) for k, v in root["frames"].items()}
    return root, frames, meta["textureFileName"], tuple(numbers(meta["size"]))


def read_fnt(path):
    info = {"chars": {}, "pages": {}}
    for line in read_text(path).splitlines():
        tag, _, rest = line.strip().partition(" ")
        fields = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', rest))
        if tag == "common":
            info["common"] = {k: int(v) for k, v in fields.items()}
        elif tag == "page":
            info["pages"][int(fields["id"])] = fields["file"].strip('"')
        elif tag == "char":
            info["chars"][int(fields["id"])] = {k: int(v) for k, v in fields.items()}
    return info


MP3_KBPS = {1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
            2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
MP3_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000]}


def mp3_frames(path):
    """Walks the MPEG audio frames: (count, set of bit rates, sample rate, seconds)."""
    data = read_bytes(path)
    if data[:3] == b"ID3":
        raise ValueError("starts with an ID3 tag")
    i, count, rates, sample_rate = 0, 0, set(), None
    while i + 4 <= len(data):
        b1, b2 = data[i + 1], data[i + 2]
        if data[i] != 0xFF or (b1 & 0xE0) != 0xE0:
            raise ValueError(f"lost frame sync at byte {i}")
        version = (b1 >> 3) & 3  # 3 = MPEG-1, 2 = MPEG-2
        if version not in MP3_RATES or ((b1 >> 1) & 3) != 1:
            raise ValueError("not MPEG-1/2 layer III")
        kbps = MP3_KBPS[1 if version == 3 else 2][b2 >> 4]
        sample_rate = MP3_RATES[version][(b2 >> 2) & 3]
        samples = 1152 if version == 3 else 576
        size = (samples // 8 * kbps * 1000) // sample_rate + ((b2 >> 1) & 1)
        if size <= 0:
            raise ValueError("free-format or bad frame")
        rates.add(kbps)
        count += 1
        i += size
    return count, rates, sample_rate, count * (1152 if sample_rate >= 32000 else 576) / sample_rate


# ---------------------------------------------------------------- checks

def resource_names():
    return sorted({line.strip() for line in read_text(NAMES).splitlines() if line.strip()})


def check_names(p):
    """Every name the game asks for is where the engine looks for it ("hd" first, then the root)."""
    names = resource_names()
    frames = set()
    for sheet in LAUNCH_SHEETS:
        frames |= set(read_sheet(sheet)[1])
    for name in names:
        found = os.path.exists(os.path.join(HD, name)) or os.path.exists(os.path.join(RES, name))
        if name.endswith(".png"):
            p.check(name in frames, f"{name}: no frame of that name in the launch sheets")
        else:
            p.check(found, f"{name}: no such file under Resources/hd or Resources/")


def check_sheets(p):
    for plist in sorted(n for n in os.listdir(HD) if n.endswith(".plist") and not _is_particle(n)):
        root, frames, texture, size = read_sheet(plist)
        meta = root["metadata"]
        p.check(meta.get("format") == 2, f"{plist}: format is {meta.get('format')}, expected 2")
        tex_path = os.path.join(HD, texture)
        if not os.path.exists(tex_path):
            p.append(f"{plist}: texture {texture} is missing")
            continue
        p.check(png_size(tex_path) == tuple(int(v) for v in size), f"{plist}: size {size} is not the texture's")
        for name, (x, y, w, h) in frames.items():
            entry = root["frames"][name]
            p.check(tuple(numbers(entry["sourceSize"])) == (w, h), f"{plist}: {name} sourceSize differs from its frame")
            p.check(not entry["rotated"], f"{plist}: {name} is rotated")
        check_apart(p, plist, frames, size)


def check_apart(p, label, boxes, size):
    """boxes: name → (x, y, w, h) on a page of the given size. Each must lie PAD from the edges and from every
    other, or linear filtering at reduced scales picks up its neighbour or the wrap-around."""
    sweep = sorted((x, y, x + w, y + h, name) for name, (x, y, w, h) in boxes.items() if w and h)
    for x0, y0, x1, y1, name in sweep:
        p.check(x0 >= 0 and y0 >= 0 and x1 <= size[0] and y1 <= size[1], f"{label}: {name} lies outside its texture")
        p.check(min(x0, y0, size[0] - x1, size[1] - y1) >= PAD, f"{label}: {name} is closer than {PAD} px to the edge")
    for i, a in enumerate(sweep):
        for b in sweep[i + 1:]:
            if b[0] >= a[2] + PAD:
                break
            p.check(a[3] + PAD <= b[1] or b[3] + PAD <= a[1],
                    f"{label}: {a[4]} overlaps {b[4]} or is closer than {PAD} px")


def _is_particle(name):
    with open(os.path.join(HD, name), "rb") as f:
        return "frames" not in plistlib.load(f)


REQUIRED_GLYPHS = {
    # the box titles, values, times and the continue question
    "box_font-export2x": "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -:,.<>!?'",
    "t1-export": "0123456789",
    # floating scores, "Fever score\n%d x 2", mode names
    "font_new-export": "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 +-:x.,!?'/",
    "number_01-export2x": "0123456789",
    "number_02-export2x": "0123456789",
    "number_01-export": "0123456789",
}


# How far below the middle of its line box a digit must sit: the screens place these labels by their
# centre and count on the drop to line numbers up with their boxes and captions.
DIGIT_DROP = {"box_font-export2x": 57, "number_01-export2x": 57, "number_02-export2x": 57, "number_01-export": 28,
              "t1-export": 0, "font_new-export": 0}


def check_fonts(p):
    for font, glyphs in REQUIRED_GLYPHS.items():
        path = os.path.join(RES, "fonts", font + ".fnt")
        if not os.path.exists(path):
            p.append(f"fonts/{font}.fnt is missing")
            continue
        info = read_fnt(path)
        common = info["common"]
        p.check(common["lineHeight"] > 0 and common["pages"] == len(info["pages"]), f"{font}: bad common line")
        for page_id, page in info["pages"].items():
            page_path = os.path.join(RES, "fonts", page)
            if not os.path.exists(page_path):
                p.append(f"{font}: page {page} is missing")
                continue
            p.check(png_size(page_path) == (common["scaleW"], common["scaleH"]), f"{font}: scaleW/H differ from {page}")
        zero = info["chars"].get(ord("0"))
        if zero:
            drop = zero["yoffset"] + zero["height"] / 2 - common["lineHeight"] / 2
            p.check(abs(drop - DIGIT_DROP[font]) <= 6, f"{font}: digits sit {drop:.0f} px below the line's middle, "
                                                        f"expected about {DIGIT_DROP[font]}")
        missing = [c for c in glyphs if ord(c) not in info["chars"]]
        p.check(not missing, f"{font}: no glyph for {''.join(missing)!r}")
        for code, ch in info["chars"].items():
            p.check(ch["xadvance"] > 0, f"{font}: glyph {code} does not advance")
        check_apart(p, font, {f"glyph {code}": (ch["x"], ch["y"], ch["width"], ch["height"])
                              for code, ch in info["chars"].items()}, (common["scaleW"], common["scaleH"]))


PARTICLES = {"block_ptx_01.plist": False, "block_ptx_common.plist": False, "fever_bot.plist": True,
             "fever_top.plist": True}
GL_BLEND = {0, 1} | set(range(768, 776))


def check_particles(p):
    for name, forever in PARTICLES.items():
        with open(os.path.join(HD, name), "rb") as f:
            values = plistlib.load(f)
        duration = values.get("duration", 0)
        if forever:
            p.check(duration == -1, f"{name}: a fever emitter must run forever (duration -1), has {duration}")
        else:
            life = values.get("particleLifespan", 0) + values.get("particleLifespanVariance", 0)
            p.check(0 < duration and duration + life <= 1.0, f"{name}: a landing effect must be over within 1 s")
        p.check(values.get("emitterType") in (0, 1), f"{name}: emitterType must be 0 or 1")
        p.check(values.get("maxParticles", 0) > 0 and values.get("particleLifespan", 0) > 0,
                f"{name}: emits nothing")
        for key in ("blendFuncSource", "blendFuncDestination"):
            p.check(values.get(key) in GL_BLEND, f"{name}: {key} is not a blend factor")
        for key, value in values.items():
            if "Color" in key and "Variance" not in key:
                p.check(0 <= value <= 1, f"{name}: {key} outside 0..1")
        texture = values.get("textureFileName", "")
        p.check(os.path.exists(os.path.join(HD, texture)), f"{name}: texture {texture!r} is missing")


ANIMATIONS = {"eff_thunder.xml": "thunder", "eff_fever.xml": "fever"}


def check_animations(p):
    for name, required in ANIMATIONS.items():
        root = ET.parse(os.path.join(HD, name)).getroot()
        frames = set()
        for sheet in root.iter("plist"):
            frames |= set(read_sheet(sheet.text)[1])
        names = []
        for anim in root.iter("animation"):
            anim_name = anim.findtext("name")
            names.append(anim_name)
            p.check(float(anim.findtext("delay") or 0) > 0, f"{name}: {anim_name} has no delay")
            used = [f.text for f in anim.iter("spriteFrame")]
            p.check(len(used) >= 2, f"{name}: {anim_name} has fewer than two frames")
            missing = [f for f in used if f not in frames]
            p.check(not missing, f"{name}: {anim_name} uses frames missing from its sheets: {missing}")
        p.check(required in names, f"{name}: no animation named {required!r}")


MUSIC = ("bg_main.mp3", "bg_endless.mp3", "bg_challenge.mp3")


def check_sounds(p):
    folder = os.path.join(RES, "sounds")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith(".wav"):
            with wave.open(path) as w:
                seconds = w.getnframes() / w.getframerate()
                p.check(w.getsampwidth() == 2 and w.getnchannels() in (1, 2), f"{name}: not 16-bit PCM")
        else:
            try:
                _, rates, _, seconds = mp3_frames(path)
            except ValueError as e:
                p.append(f"{name}: {e}")
                continue
            p.check(len(rates) == 1, f"{name}: bit rate is not constant ({sorted(rates)})")
        if name in MUSIC:
            p.check(20 <= seconds <= 40, f"{name}: a music loop of {seconds:.1f} s (expected 20-40 s)")
        else:
            p.check(0.03 <= seconds <= 3.5, f"{name}: an effect of {seconds:.2f} s (expected a short one)")


def check_total(p):
    total = sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(RES) for f in files)
    p.check(total < MAX_TOTAL_BYTES, f"Resources/ holds {total} bytes, more than {MAX_TOTAL_BYTES}")


def check_images(p):
    for name in ("bg_menu.jpg", "bg_gameplay.jpg"):
        w, h = jpeg_size(os.path.join(HD, name))
        p.check(w >= 640 and h >= 1136, f"{name}: {w}x{h} is smaller than the 640x1136 screen")


def digests(folder):
    out = {}
    for d, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(d, f)
            out[os.path.relpath(path, folder)] = hashlib.sha256(read_bytes(path)).hexdigest()
    return out


def check_rebuild(p):
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([os.path.join(ROOT, "tools", "build-resources"), "--out", tmp], check=True,
                       stdout=subprocess.DEVNULL)
        built, committed = digests(tmp), digests(RES)
    for name in sorted(set(built) | set(committed)):
        p.check(name in committed, f"{name}: built but not in Resources/")
        p.check(name in built, f"{name}: in Resources/ but not built from art/")
        p.check(built.get(name, committed.get(name)) == committed.get(name, built.get(name)),
                f"{name}: the rebuilt file differs from the committed one")


CHECKS = [check_names, check_sheets, check_images, check_fonts, check_particles, check_animations, check_sounds,
          check_total]


def run(checks):
    """Runs the checks, printing each outcome; returns the names of those that failed."""
    failures = []
    for check in checks:
        problems = Problems()
        try:
            check(problems)
        except (OSError, ValueError, KeyError, ET.ParseError, plistlib.InvalidFileException,
                subprocess.CalledProcessError) as e:
            problems.append(f"{type(e).__name__}: {e}")
        label = check.__name__.removeprefix("check_")
        print(f"{'FAIL' if problems else 'ok  '} {label}")
        for problem in problems:
            print(f"  {problem}")
        if problems:
            failures.append(label)
    return failures


def main(argv):
    if "--resources" in argv:
        use_resources(os.path.abspath(argv[argv.index("--resources") + 1]))
    checks = CHECKS + ([check_rebuild] if "--rebuild" in argv else [])
    failed = len(run(checks))
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
