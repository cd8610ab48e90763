"""The sound effects, one function each, keyed by file name. Short, bright, and quiet where they repeat
(moves and rotations happen many times a second)."""

import numpy as np

from synth import (adsr, decay, fade_edges, highpass, lowpass, noise, normalise, note_freq, place, saw, silence,
                   sine, square, sweep, times, triangle)


def bell(midi, seconds, brightness=0.5):
    f = note_freq(midi)
    tone = sine(f, seconds) + brightness * 0.5 * sine(2 * f, seconds) + brightness * 0.25 * sine(3.01 * f, seconds)
    return tone * decay(seconds, 6) * adsr(seconds, 0.002, 0.01, 1.0, 0.02)


def blip(midi, seconds, duty=0.25):
    return lowpass(square(note_freq(midi), seconds, duty), 5000) * adsr(seconds, 0.003, 0.04, 0.6, 0.03)


def btn_click():
    t = 0.06
    return 0.6 * sine(1500, t) * decay(t, 90) + 0.3 * highpass(noise(t, 1), 2000) * decay(t, 300)


def popup():
    t = 0.26
    f = sweep(420, 980, t, 0.6)
    return (sine(f, t) + 0.3 * sine(2 * f, t)) * adsr(t, 0.01, 0.08, 0.6, 0.08)


def rotate_move():
    t = 0.07
    return 0.45 * lowpass(square(sweep(900, 1100, t), t, 0.3), 4000) * decay(t, 55)


def landing():
    t = 0.17
    return (0.9 * sine(sweep(190, 80, t), t) * decay(t, 24)
            + 0.35 * lowpass(noise(t, 2), 1200) * decay(t, 45))


def fall():
    t, hit = 0.38, 0.22
    whoosh = lowpass(noise(t, 3), 2500) * 0.5 * np.linspace(0.2, 1, len(times(t))) ** 2
    landed = len(times(hit))
    whoosh[landed:] *= decay(t, 60)[: len(whoosh) - landed]
    rest = t - hit
    thump = sine(sweep(150, 45, rest), rest) * decay(rest, 16) + 0.5 * lowpass(noise(rest, 4), 900) * decay(rest, 30)
    return place(whoosh, thump, hit)


def arpeggio(notes, step, ring, brightness=0.6):
    out = silence(step * len(notes) + ring)
    for i, n in enumerate(notes):
        place(out, bell(n, ring, brightness), i * step)
    return out


def filled_row():
    return arpeggio([84, 88, 91], 0.06, 0.35)


def combo():
    out = arpeggio([84, 88, 91, 96, 100], 0.05, 0.4, 0.8)
    sparkle = highpass(noise(len(out) / 44100, 5), 6000) * 0.12
    return out + sparkle * np.linspace(1, 0, len(out))


def level_up():
    out = silence(1.15)
    for i, n in enumerate([72, 76, 79, 84, 88]):
        place(out, 0.5 * bell(n, 0.25), i * 0.08)
        place(out, 0.5 * blip(n, 0.12), i * 0.08)
    for n in (84, 88, 91):
        place(out, 0.45 * lowpass(square(note_freq(n), 0.7, 0.4), 3500) * adsr(0.7, 0.01, 0.1, 0.6, 0.4), 0.42)
    return out


def new_score():
    out = silence(1.5)
    for i, n in enumerate([79, 84, 88]):
        place(out, blip(n, 0.14, 0.4), i * 0.12)
    t = 1.0
    vib = 1 + 0.006 * sine(6, t)
    chord = sum(lowpass(saw(note_freq(n) * vib, t), 3000) for n in (91, 88, 84)) / 3
    place(out, chord * adsr(t, 0.02, 0.15, 0.7, 0.5), 0.38)
    place(out, arpeggio([96, 100, 103, 108], 0.04, 0.3, 0.9) * 0.5, 0.4)
    return out


def no_more_move():
    t = 0.8
    f = sweep(330, 110, t, 1.3) * (1 + 0.05 * sine(9, t))
    return lowpass(saw(f, t), 1800) * adsr(t, 0.01, 0.1, 0.8, 0.25)


def game_over():
    out = silence(2.4)
    for i, (n, d) in enumerate([(67, 0.35), (66, 0.35), (65, 0.35), (64, 1.2)]):
        tone = lowpass(square(note_freq(n) * (1 + 0.004 * sine(5, d)), d, 0.5), 1600) + 0.5 * triangle(note_freq(n - 12), d)
        place(out, tone * adsr(d, 0.01, 0.08, 0.7, min(0.3, d / 2)), i * 0.38)
    return out


def countdown():
    out = silence(3.2)
    for at in (0.0, 0.9, 1.8):
        place(out, 0.8 * (sine(660, 0.16) + 0.3 * square(660, 0.16)) * adsr(0.16, 0.003, 0.03, 0.7, 0.05), at)
    place(out, (sine(1320, 0.45) + 0.3 * square(1320, 0.45)) * adsr(0.45, 0.003, 0.05, 0.7, 0.25), 2.7)
    return out


def thunder_appear():
    t = 0.7
    rng = np.random.default_rng(6)
    crackle = highpass(noise(t, 7), 1500) * (rng.random(len(times(t))) < 0.04)
    buzz = lowpass(saw(sweep(60, 240, t), t), 2500) * 0.4
    return (crackle * 1.2 + buzz) * adsr(t, 0.05, 0.1, 0.9, 0.2)


def thunder_clear():
    t = 1.3
    crack = highpass(noise(t, 8), 800) * decay(t, 22)
    rumble = lowpass(noise(t, 9), 180) * 6 * decay(t, 2.6) * adsr(t, 0.03, 0.1, 1.0, 0.3)
    return crack + rumble


def tick():
    t = 0.09
    return (sine(1900, t) + 0.5 * sine(2700, t)) * decay(t, 70)


def finished(make, peak=0.89):
    return lambda: fade_edges(normalise(make(), peak))


EFFECTS = {
    "btn_click_new.mp3": finished(btn_click, 0.7),
    "popup.mp3": finished(popup, 0.7),
    "block_rotate_move.mp3": finished(rotate_move, 0.5),
    "block_landing.mp3": finished(landing, 0.8),
    "block_fall.mp3": finished(fall),
    "filled_row.mp3": finished(filled_row, 0.8),
    "combo_2.wav": finished(combo),
    "level_up.mp3": finished(level_up),
    "new_score.mp3": finished(new_score),
    "no_more_move.mp3": finished(no_more_move, 0.8),
    "game_over.mp3": finished(game_over, 0.8),
    "3-2-1.mp3": finished(countdown, 0.8),
    "thunder_appear.mp3": finished(thunder_appear),
    "thunder_clear.mp3": finished(thunder_clear, 0.8),
    "tick_count_down.mp3": finished(tick, 0.7),
}
