"""Writes synthesised samples as 16-bit WAV, or as MP3 through LAME with fixed, tag-free settings."""

import os
import subprocess
import tempfile
import wave

import numpy as np

from synth import RATE

MUSIC_KBPS = 80
EFFECT_KBPS = 96


def write_wav(samples, path):
    pcm = (np.clip(samples, -1, 1) * 32767).round().astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def write(samples, path, kbps=EFFECT_KBPS):
    if path.endswith(".wav"):
        write_wav(samples, path)
        return
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "in.wav")
        write_wav(samples, source)
        # constant bit rate, no replay-gain scan, no ID3 tag: the same samples give the same bytes
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-q", "2", "-b", str(kbps),
                        "--cbr", source, path], check=True)
