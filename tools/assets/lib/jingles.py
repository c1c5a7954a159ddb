"""Little note patterns more than one screen's sounds are built from: runs of bell notes (`chime`,
`twinkle`, `tune`), dry `taps`, and filtered `noise` for brushing and running water."""

import math
import random

from lib import sound
from lib.sound import SAMPLE_RATE, Note, normalised, note_freq


def chime(names, step=0.07, tail=0.6, gain=0.4):
    notes = [Note(start=step * i, length=0.08, freq=note_freq(n), gain=gain, attack=0.003, decay=0.06,
                  sustain=0.4, release=0.3, overtone=0.25) for i, n in enumerate(names)]
    return sound.render(notes, step * len(names) + tail)


def twinkle(names, gap=0.08, gain=0.4):
    notes = [Note(start=gap * i, length=0.08, freq=note_freq(n), gain=gain, attack=0.003, decay=0.06, sustain=0.35,
                  release=0.18, overtone=0.3) for i, n in enumerate(names)]
    return sound.render(notes, gap * len(names) + 0.35)


def noise(seconds, seed, cutoff, swell=True, gain=0.6):
    """Filtered noise: a soft brush stroke (swelling) or running water (steady)."""
    rng = random.Random(seed)
    out, level = [], 0.0
    n = int(seconds * SAMPLE_RATE)
    for i in range(n):
        level += cutoff * (rng.uniform(-1, 1) - level)
        env = math.sin(math.pi * i / n) ** 1.5 if swell else min(1.0, i / 800, (n - i) / 800)
        out.append(env * level)
    return normalised(out, gain)


def tune(names, gap, length=0.12, gain=0.4, tail=0.4):
    notes = [Note(start=gap * i, length=length, freq=note_freq(n), gain=gain, attack=0.005, decay=0.08, sustain=0.5,
                  release=0.2, overtone=0.3) for i, n in enumerate(names)]
    return sound.render(notes, gap * len(names) + tail)


def taps(count, gap, freq, gain=0.35):
    notes = [Note(start=gap * i, length=0.03, freq=freq, gain=gain, attack=0.001, decay=0.03, sustain=0.1,
                  release=0.05, overtone=0.6) for i in range(count)]
    return sound.render(notes, gap * count + 0.1)
