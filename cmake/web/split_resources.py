"""Splits the game's resources for the page: what the first screen needs, which the program waits
for, and the rest, fetched after the first frame.

    python3 split_resources.py RESOURCES FIRST_SCREEN_LIST FIRST_DIR LATE_DATA LATE_MANIFEST

FIRST_DIR receives every file that is neither picture nor sound, and the pictures and sounds the
list names. Every other picture and sound goes into LATE_DATA (the files one after another) and
LATE_MANIFEST (JSON: {"files": [{"name", "offset", "size"}]}, smallest first), and leaves a stand-in in FIRST_DIR
so that the game finds it at once: a picture's header, which holds its size, and an empty sound.
The game only ever draws or plays these, and the page waits for the real ones.
"""

import json
import os
import shutil
import sys

PICTURES = (".png", ".jpg", ".jpeg")
SOUNDS = (".mp3", ".wav", ".ogg")
# A PNG's size is in its first chunk: the signature, then IHDR's length, type, 13 bytes and CRC.
PNG_HEADER_BYTES = 33


def jpeg_header_end(data):
    """Where a JPEG's first frame header (which holds its size) ends, or None when it has none."""
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            return None
        marker = data[at + 1]
        if marker == 0xFF:
            at += 1
            continue
        if marker == 0x01 or 0xD0 <= marker <= 0xD8:
            at += 2
            continue
        if marker in (0xD9, 0xDA):
            return None
        end = at + 2 + int.from_bytes(data[at + 2:at + 4], "big")
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return end
        at = end
    return None


def stand_in(name, data):
    """What the game finds until the file arrives: a picture's header, or an empty sound."""
    if not name.lower().endswith(PICTURES):
        return b""
    if data.startswith(b"\x89PNG"):
        return data[:PNG_HEADER_BYTES]
    end = jpeg_header_end(data) if data.startswith(b"\xff\xd8") else None
    if end is None:
        sys.exit(f"split_resources: {name}: neither a PNG nor a JPEG with a frame header")
    return data[:end]


def main():
    resources, listed, first_dir, late_data, late_manifest = sys.argv[1:6]
    with open(listed) as f:
        first = {line.strip() for line in f if line.strip()}
    names = sorted(os.path.relpath(os.path.join(folder, name), resources).replace(os.sep, "/")
                   for folder, _, files in os.walk(resources) for name in files)
    missing = first - set(names)
    if missing:
        sys.exit(f"split_resources: the first screen's list names files that are not resources: {sorted(missing)}")
    if os.path.isdir(first_dir):
        shutil.rmtree(first_dir)
    late = []
    for name in names:
        with open(os.path.join(resources, name), "rb") as f:
            data = f.read()
        target = os.path.join(first_dir, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        is_media = name.lower().endswith(PICTURES + SOUNDS)
        standing_in = stand_in(name, data) if is_media and name not in first else data
        with open(target, "wb") as f:
            f.write(standing_in)
        # A file no larger than its stand-in costs nothing to have at once.
        if len(standing_in) < len(data):
            late.append((len(data), name, data))
    # Smallest first: the page takes each file as soon as its bytes are in, and the music is last.
    late.sort()
    entries, offset = [], 0
    with open(late_data + ".part", "wb") as out:
        for size, name, data in late:
            out.write(data)
            entries.append({"name": name, "offset": offset, "size": size})
            offset += size
    os.replace(late_data + ".part", late_data)
    with open(late_manifest, "w") as f:
        json.dump({"files": entries}, f, indent=0)
    print(f"first screen: {len(names) - len(late)} files; after it: {len(late)} files, {offset / 1e6:.2f} MB")


if __name__ == "__main__":
    main()
