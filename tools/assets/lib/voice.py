"""Spoken lines: text read by espeak-ng into a WAV, then encoded to MP3 like every other sound.

espeak-ng's output depends only on its arguments and its voice data, so a line is the same file on
every run of the same Debian release.
"""

import subprocess
import tempfile
from pathlib import Path

from lib import sound
from lib.output import GeneratorError, require_tool

# A bright female variant, a little slow and high, so a child hears every word.
VOICE = "en-us+f3"
WORDS_PER_MINUTE = 145
PITCH = 75  # espeak-ng's 0..99; 50 is the voice's own


def speak(text, wav, voice=VOICE, speed=WORDS_PER_MINUTE, pitch=PITCH):
    """Reads `text` aloud into the WAV file `wav`."""
    espeak = require_tool("espeak-ng", "speech synthesiser")
    cmd = [espeak, "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", str(wav), "--", text]
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0 or not Path(wav).exists():
        raise GeneratorError(f"espeak-ng could not speak {text!r}: {result.stderr.strip()}")


def write_line(out, rel, text, voice=VOICE, speed=WORDS_PER_MINUTE, pitch=PITCH, bitrate=64):
    """Speaks `text` into the MP3 asset `rel` and records it in the output."""
    with tempfile.TemporaryDirectory(prefix="tessaloo-voice-") as temp:
        wav = Path(temp) / "line.wav"
        speak(text, wav, voice, speed, pitch)
        sound.encode_mp3(out, rel, wav, bitrate)
