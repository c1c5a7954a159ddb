"""A spoken word as samples, to mix into a jingle: espeak-ng reads the text into a WAV, which is read
back and brought to the synthesiser's sample rate. lib/voice.py is for lines that are files of their
own; this is for a word that is part of a tune.
"""

import sys
import tempfile
import wave
from array import array
from pathlib import Path

from lib import sound, voice
from lib.output import GeneratorError


def read_wav(path, rate=sound.SAMPLE_RATE):
    """A mono 16-bit WAV file as samples in -1..1 at `rate` (straight-line resampling: speech only
    needs to sound right, not to be exact)."""
    with wave.open(str(path), "rb") as wav:
        if wav.getsampwidth() != 2:
            raise GeneratorError(f"{path}: expected 16-bit samples")
        channels, source_rate = wav.getnchannels(), wav.getframerate()
        pcm = array("h")
        pcm.frombytes(wav.readframes(wav.getnframes()))
    if sys.byteorder == "big":
        pcm.byteswap()  # WAV data is little-endian
    mono = [sum(pcm[i:i + channels]) / (channels * 32768.0) for i in range(0, len(pcm), channels)]
    if source_rate == rate or not mono:
        return mono
    count = int(len(mono) * rate / source_rate)
    out = []
    for i in range(count):
        at = i * source_rate / rate
        j = int(at)
        t = at - j
        nxt = mono[j + 1] if j + 1 < len(mono) else mono[j]
        out.append(mono[j] + (nxt - mono[j]) * t)
    return out


def spoken(text, voice_name=voice.VOICE, speed=voice.WORDS_PER_MINUTE, pitch=voice.PITCH):
    """`text` read by espeak-ng, as samples at the synthesiser's rate, leading and trailing silence
    trimmed so the word lands where the tune puts it."""
    with tempfile.TemporaryDirectory(prefix="tessaloo-spoken-") as temp:
        wav = Path(temp) / "word.wav"
        voice.speak(text, wav, voice_name, speed, pitch)
        samples = read_wav(wav)
    loud = [i for i, s in enumerate(samples) if abs(s) > 0.01]
    if not loud:
        raise GeneratorError(f"espeak-ng said nothing for {text!r}")
    return samples[loud[0]:loud[-1] + 1]


def mix_in(samples, extra, start, gain=1.0, rate=sound.SAMPLE_RATE):
    """Adds `extra` into `samples` from `start` seconds on (cut at the end of `samples`)."""
    first = int(round(start * rate))
    for i, value in enumerate(extra[:max(0, len(samples) - first)]):
        samples[first + i] += gain * value
    return samples


def with_word(samples, text, at, gain=0.9, tail=int(0.15 * sound.SAMPLE_RATE), peak=0.9,
              speed=voice.WORDS_PER_MINUTE, tail_seconds=None):
    """A jingle with `text` said into it from `at` seconds on, at `gain`. The jingle is made long enough
    for the word and `tail` samples after it (or, given `tail_seconds`, until that long after the word
    ends, counted in seconds: the tailor's rule, which can round one sample apart), then brought to
    `peak` (None: left as mixed)."""
    word = spoken(text, speed=speed)
    if tail_seconds is None:
        end = int(at * sound.SAMPLE_RATE) + len(word) + tail
    else:
        end = int((at + len(word) / sound.SAMPLE_RATE + tail_seconds) * sound.SAMPLE_RATE)
    padded = list(samples) + [0.0] * max(0, end - len(samples))
    mixed = mix_in(padded, word, at, gain=gain)
    return mixed if peak is None else sound.normalised(mixed, peak)
