"""Synthesis primitives for the effects and the music: oscillators, envelopes, noise, filters.

Everything is float64 mono at RATE; seeded generators only, so every run renders the same samples.
"""

import numpy as np

RATE = 44100


def times(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def phase(freq, seconds):
    """Running phase (in cycles) of a frequency that may be a constant or a per-sample array."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), times(seconds).shape)
    return np.cumsum(f) / RATE


def sine(freq, seconds):
    return np.sin(2 * np.pi * phase(freq, seconds))


def square(freq, seconds, duty=0.5):
    return np.where((phase(freq, seconds) % 1.0) < duty, 1.0, -1.0)


def triangle(freq, seconds):
    return 2 * np.abs(2 * (phase(freq, seconds) % 1.0) - 1) - 1


def saw(freq, seconds):
    return 2 * (phase(freq, seconds) % 1.0) - 1


def noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1, 1, len(times(seconds)))


def sweep(start, end, seconds, curve=1.0):
    t = np.linspace(0, 1, len(times(seconds)))
    return start * (end / start) ** (t ** curve)


def decay(seconds, rate):
    return np.exp(-times(seconds) * rate)


def adsr(seconds, attack=0.005, decay_time=0.05, sustain=0.7, release=0.05):
    n = len(times(seconds))
    env = np.full(n, float(sustain))
    a, d, r = (int(x * RATE) for x in (attack, decay_time, release))
    a, d = max(a, 1), max(d, 1)
    env[:a] = np.linspace(0, 1, a)[: n]
    env[a:a + d] = np.linspace(1, sustain, d)[: max(0, n - a)]
    if r:
        env[-r:] *= np.linspace(1, 0, min(r, n))
    return env


def lowpass(signal, cutoff, taps=127):
    """Windowed-sinc low-pass; cutoff in Hz. Linear phase, so the output stays aligned with the input."""
    n = np.arange(taps) - (taps - 1) / 2
    kernel = np.sinc(2 * cutoff / RATE * n) * np.blackman(taps)
    return np.convolve(signal, kernel / kernel.sum(), mode="same")


def highpass(signal, cutoff):
    return signal - lowpass(signal, cutoff)


def place(track, sound, at):
    """Adds sound into track starting at a time in seconds (clipped at the track's end)."""
    start = int(round(at * RATE))
    end = min(len(track), start + len(sound))
    if end > start:
        track[start:end] += sound[: end - start]
    return track


def silence(seconds):
    return np.zeros(len(times(seconds)))


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def normalise(signal, peak=0.89):
    top = np.max(np.abs(signal))
    return signal * (peak / top) if top > 0 else signal


def fade_edges(signal, seconds=0.004):
    n = min(len(signal) // 2, int(seconds * RATE))
    if n:
        signal[:n] *= np.linspace(0, 1, n)
        signal[-n:] *= np.linspace(1, 0, n)
    return signal
