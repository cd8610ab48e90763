"""The three music loops: 16 bars each on a four-chord progression, with bass, pad, arpeggio, lead and
drums. A loop is rendered into a buffer of exactly its length and every note that rings past the end
is wrapped to the start, so the file loops without a seam.
"""

import numpy as np

from synth import (RATE, adsr, decay, highpass, lowpass, noise, normalise, note_freq, saw, sine, square,
                   sweep, triangle)

RHYTHMS = [[2, 1, 1, 2, 2], [1, 1, 1, 1, 2, 2], [3, 1, 2, 2], [2, 2, 2, 2], [2, 1, 1, 4], [1, 1, 2, 1, 1, 2]]


class Loop:
    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.length = int(round(bars * 4 * self.beat * RATE))
        self.layers = {}

    def add(self, layer, sound, beat):
        track = self.layers.setdefault(layer, np.zeros(self.length))
        start = int(round(beat * self.beat * RATE)) % self.length
        head = min(len(sound), self.length - start)
        track[start:start + head] += sound[:head]
        rest = sound[head:]
        while len(rest):
            take = min(len(rest), self.length)
            track[:take] += rest[:take]
            rest = rest[take:]

    def mix(self, levels, filters):
        out = np.zeros(self.length)
        for layer, track in self.layers.items():
            cutoff = filters.get(layer)
            out += levels[layer] * (lowpass(track, cutoff) if cutoff else track)
        return normalise(out, 0.85)


def bass(midi, seconds):
    f = note_freq(midi)
    return (triangle(f, seconds) + 0.35 * square(f, seconds, 0.5)) * adsr(seconds, 0.004, 0.08, 0.65, 0.04)


def pad(midi, seconds):
    f = note_freq(midi)
    voice = sum(saw(f * d, seconds) for d in (0.996, 1.0, 1.004)) / 3
    return voice * adsr(seconds, 0.12, 0.3, 0.75, 0.25)


def pluck(midi, seconds):
    f = note_freq(midi)
    return (sine(f, seconds) + 0.4 * sine(2 * f, seconds)) * decay(seconds, 9) * adsr(seconds, 0.002, 0.01, 1, 0.03)


def lead(midi, seconds):
    f = note_freq(midi)
    vibrato = 1 + 0.005 * sine(5.5, seconds) * np.clip(np.arange(int(round(seconds * RATE))) / (0.25 * RATE), 0, 1)
    return square(f * vibrato, seconds, 0.25) * adsr(seconds, 0.008, 0.08, 0.6, 0.06)


def kick():
    t = 0.28
    return sine(sweep(130, 42, t, 0.5), t) * decay(t, 11)


def snare(seed):
    t = 0.2
    return 0.7 * highpass(noise(t, seed), 1200) * decay(t, 22) + 0.5 * sine(185, t) * decay(t, 30)


def hat(seed):
    t = 0.05
    return highpass(noise(t, seed), 7000) * decay(t, 90)


def chord_tones(chord):
    root, quality = chord
    return [root, root + (3 if quality == "m" else 4), root + 7]


def phrase(rng, chords, scale, previous=76):
    """A four-bar melody: chord tones on the beats that start a bar, steps through the scale between."""
    notes, note = [], previous
    pool = [n for n in range(60, 96) if n % 12 in scale and 69 <= n <= 88]
    for bar, chord in enumerate(chords):
        tones = [n for n in pool if n % 12 in {t % 12 for t in chord_tones(chord)}]
        eighth = 0
        for i, length in enumerate(RHYTHMS[rng.integers(len(RHYTHMS))]):
            if i == 0:
                note = min(tones, key=lambda n: (abs(n - note), n))
            else:
                idx = pool.index(note) + int(rng.choice([-2, -1, -1, 1, 1, 2]))
                note = pool[min(max(idx, 0), len(pool) - 1)]
            if not (bar == 3 and i > 0 and rng.random() < 0.3):
                notes.append((bar * 4 + eighth / 2, length / 2 * 0.9, note))
            eighth += length
    return notes


def song(bpm, key_scale, progression, seed, drums="straight"):
    rng = np.random.default_rng(seed)
    loop = Loop(bpm, 16)
    a = phrase(rng, progression, key_scale)
    # the second time round the phrase gets a new last bar
    a2 = [n for n in a if n[0] < 12] + [(12 + b, l, m) for b, l, m in phrase(rng, progression[3:], key_scale, a[-1][2])]
    b = phrase(rng, progression, key_scale, 81)
    for section, notes in enumerate((a, a2, b, a)):
        for beat, length, midi in notes:
            loop.add("lead", lead(midi, length * loop.beat), section * 16 + beat)
    for bar in range(16):
        chord = progression[bar % 4]
        tones = chord_tones(chord)
        start = bar * 4
        for beat in range(8):
            root = tones[0] - 24 + (12 if beat in (3, 7) else 0)
            loop.add("bass", bass(root, 0.45 * loop.beat), start + beat / 2)
        for tone in tones:
            loop.add("pad", pad(tone, 4 * loop.beat), start)
        arp = [tones[0] + 12, tones[1] + 12, tones[2] + 12, tones[1] + 12]
        for step in range(8):
            loop.add("arp", pluck(arp[step % 4], 0.5 * loop.beat), start + step / 2)
        _drums(loop, start, bar, drums)
    return loop.mix({"lead": 0.16, "bass": 0.30, "pad": 0.07, "arp": 0.10, "kick": 0.55, "snare": 0.28,
                     "hat": 0.10},
                    {"lead": 4200, "bass": 900, "pad": 1600, "arp": 5000})


def _drums(loop, start, bar, style):
    kicks = [0, 2] if style == "straight" else [0, 1.5, 2, 3.5] if style == "drive" else [0, 2.5]
    for k in kicks:
        loop.add("kick", kick(), start + k)
    for s in (1, 3):
        loop.add("snare", snare(bar * 4 + s), start + s)
    if bar == 15:
        for s in (3.5, 3.75):
            loop.add("snare", 0.7 * snare(99 + int(s * 4)), start + s)
    for h in range(8):
        loop.add("hat", hat(bar * 8 + h) * (1.0 if h % 2 else 0.6), start + h / 2)


def scale_of(root, minor=False):
    steps = [0, 2, 3, 5, 7, 8, 10] if minor else [0, 2, 4, 5, 7, 9, 11]
    return {(root + s) % 12 for s in steps}


TRACKS = {
    # the menu and the classic mode: bright and easy, C major, I–V–vi–IV
    "bg_main.mp3": lambda: song(112, scale_of(0), [(60, ""), (55, ""), (57, "m"), (53, "")], 21),
    # endless: steady, A minor, i–VI–III–VII
    "bg_endless.mp3": lambda: song(120, scale_of(9, True), [(57, "m"), (53, ""), (60, ""), (55, "")], 34,
                                   "half"),
    # challenge and time: driving, D minor, i–VI–VII–V
    "bg_challenge.mp3": lambda: song(136, scale_of(2, True) | {1}, [(62, "m"), (58, ""), (60, ""), (57, "")], 55,
                                     "drive"),
}
