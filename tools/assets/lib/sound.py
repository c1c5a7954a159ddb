"""Small synthesiser for the game's sounds: notes of sine or triangle tone shaped by an envelope,
mixed into mono samples, written as WAV and encoded to MP3 with `lame`.

Everything is computed from the note list alone, so the same notes always give the same file.
"""

import math
import subprocess
import sys
import tempfile
import wave
from array import array
from dataclasses import dataclass
from pathlib import Path

from lib.output import GeneratorError, require_tool

SAMPLE_RATE = 44100

_NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def note_freq(name):
    """Frequency of a note name such as "A4", "C#5" or "Bb3" (A4 = 440 Hz)."""
    letter, rest = name[0].upper(), name[1:]
    step = _NOTE_STEPS[letter]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((step + 12 * (octave - 4)) / 12.0)


def sine(phase):
    return math.sin(2.0 * math.pi * phase)


def triangle(phase):
    frac = phase - math.floor(phase)
    return 4.0 * abs(frac - 0.5) - 1.0


@dataclass
class Note:
    start: float  # seconds
    length: float  # seconds the note is held; the release follows
    freq: float
    gain: float = 0.5
    shape: object = sine  # sine or triangle
    attack: float = 0.01
    decay: float = 0.1  # time from the peak down to the sustain level
    sustain: float = 0.7
    release: float = 0.1
    overtone: float = 0.0  # share of the octave above, for brighter notes

    def envelope(self, t):
        if t < 0.0:
            return 0.0
        if t < self.attack:
            return t / self.attack
        if t < self.length:
            held = t - self.attack
            if held < self.decay:
                return 1.0 - (1.0 - self.sustain) * held / self.decay
            return self.sustain
        after = t - self.length
        if after < self.release:
            # Falls from wherever the hold left it, so a short note does not click.
            return self.envelope(self.length - 1e-9) * (1.0 - after / self.release)
        return 0.0

    def end(self):
        return self.start + self.length + self.release


def render(notes, seconds, rate=SAMPLE_RATE):
    """Mixes the notes into `seconds` of samples in -1..1; anything sounding past the end is cut."""
    count = int(round(seconds * rate))
    samples = [0.0] * count
    for note in notes:
        first = max(0, int(note.start * rate))
        last = min(count, int(math.ceil(note.end() * rate)))
        for i in range(first, last):
            t = i / rate - note.start
            phase = note.freq * t
            tone = note.shape(phase)
            if note.overtone:
                tone = (1.0 - note.overtone) * tone + note.overtone * note.shape(2.0 * phase)
            samples[i] += note.gain * note.envelope(t) * tone
    peak = max((abs(s) for s in samples), default=0.0)
    if peak > 0.95:
        samples = [s * 0.95 / peak for s in samples]
    return samples


def write_wav(path, samples, rate=SAMPLE_RATE):
    pcm = array("h", (int(round(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    if pcm.itemsize != 2:
        raise GeneratorError("this Python has no 16-bit array type")
    if sys.byteorder == "big":
        pcm.byteswap()  # WAV data is little-endian
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(pcm.tobytes())


def write_mp3(out, rel, samples, rate=SAMPLE_RATE, bitrate=96):
    """Encodes the samples into the MP3 asset `rel` and records it in the output."""
    with tempfile.TemporaryDirectory(prefix="tessaloo-sound-") as temp:
        wav = Path(temp) / "sound.wav"
        write_wav(wav, samples, rate)
        encode_mp3(out, rel, wav, bitrate)


def encode_mp3(out, rel, wav, bitrate=96):
    """Encodes the WAV file `wav` into the MP3 asset `rel` and records it in the output."""
    lame = require_tool("lame", "MP3 encoder")
    # Constant bitrate and no tags: the bytes depend on the samples only.
    cmd = [lame, "--silent", "--noreplaygain", "-m", "m", "-b", str(bitrate), str(wav), str(out.path(rel))]
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0:
        raise GeneratorError(f"lame could not encode {rel}: {result.stderr.strip()}")
    out.wrote(rel)


def normalised(samples, peak=0.9):
    """`samples` scaled so the loudest one is `peak` (silence stays silence)."""
    top = max(abs(s) for s in samples)
    return [s * peak / top for s in samples] if top > 0 else samples
