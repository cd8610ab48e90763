"""SVG to pixels through rsvg-convert, and files written without anything that changes between runs."""

import io
import subprocess

from PIL import Image


def render(picture):
    """The picture as an RGBA image of exactly its declared size."""
    png = subprocess.run(["rsvg-convert", "-w", str(picture.width), "-h", str(picture.height), "-f", "png"],
                         input=picture.document().encode(), capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(png)).convert("RGBA")


def save_png(image, path):
    # Pillow writes no time chunk; optimize gives the same bytes for the same pixels.
    image.save(path, "PNG", optimize=True)


def save_jpeg(image, path):
    image.convert("RGB").save(path, "JPEG", quality=88, optimize=True, progressive=False, subsampling=0)
