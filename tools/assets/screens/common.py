"""Sounds every screen uses: the background tune, the "pick" chime heard on each selection and the
princess's six voice lines, one of which plays every few seconds while she is looked after. The shared
images and particle effects are in shared.py.
"""

from lib import sound, voice
from lib.output import GeneratorError
from lib.sound import Note, note_freq

BEAT = 0.5  # seconds; 120 beats a minute
TUNE_SECONDS = 16 * BEAT

# (first beat, beats held, note): four bars of a calm pentatonic line that lands back where it began.
MELODY = [
    (0, 1, "E5"), (1, 1, "G5"), (2, 1, "A5"), (3, 1, "G5"),
    (4, 1, "E5"), (5, 1, "D5"), (6, 2, "C5"),
    (8, 1, "D5"), (9, 1, "E5"), (10, 1, "G5"), (11, 1, "E5"),
    (12, 1, "D5"), (13, 1, "C5"), (14, 1.5, "D5"),
]
BASS = [(0, "C3"), (4, "A2"), (8, "F2"), (12, "G2")]  # one per bar


def background_tune():
    notes = []
    for beat, beats, name in MELODY:
        notes.append(Note(start=beat * BEAT, length=beats * BEAT * 0.8, freq=note_freq(name), gain=0.35,
                          shape=sound.triangle, attack=0.02, decay=0.15, sustain=0.6, release=0.15))
    for beat, name in BASS:
        notes.append(Note(start=beat * BEAT, length=2.8 * BEAT, freq=note_freq(name), gain=0.3,
                          shape=sound.sine, attack=0.05, decay=0.6, sustain=0.5, release=0.4))
    # Every note has died away before the end, so the loop restarts without a click.
    if max(n.end() for n in notes) > TUNE_SECONDS:
        raise GeneratorError("the background tune rings past its loop point")
    return sound.render(notes, TUNE_SECONDS)


def selection_chime():
    notes = [
        Note(start=0.0, length=0.08, freq=note_freq("E6"), gain=0.5, attack=0.004, decay=0.06,
             sustain=0.4, release=0.12, overtone=0.3),
        Note(start=0.06, length=0.1, freq=note_freq("B6"), gain=0.5, attack=0.004, decay=0.08,
             sustain=0.3, release=0.15, overtone=0.3),
    ]
    return sound.render(notes, 0.35)


# Short and happy, each fine at any moment of any activity, since the scene picks one at random.
VOICE_LINES = [
    "Wow!",
    "Let's make it pretty!",
    "Beautiful!",
    "I love it!",
    "Yay! This is fun!",
    "So lovely!",
]


def generate(out):
    sound.write_mp3(out, "sounds/bg.mp3", background_tune())
    sound.write_mp3(out, "sounds/selection.mp3", selection_chime())
    for number, line in enumerate(VOICE_LINES):
        voice.write_line(out, f"sounds/expressionSound/{number}.mp3", line)
