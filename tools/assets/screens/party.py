"""The birthday party (level 9): a festive room, a table with a birthday cake, the knife beside it, the
cake piece it cuts, the music box that rolls in once the cake is eaten, floating music notes, the
princess and the prince ("girl.csb", "Boy.csb") and the prince's speech popup ("popUp.csb").

- "BirthCelebriate.csb": children "girl", "boy", "PopUp", "MusicePartical", "cakepiece", "knife",
  "soundbajaa"; root clips "AnimateKnief" (the knife wiggles: tap me), "CutCake" (the knife cuts and
  the piece appears), "CakeAnimate" (the piece pulses), "EatingCake" (the piece flies to her mouth),
  "cakeRemove" (cake and knife fade away), "baajaaComing" (the music box rolls in to the cake's place,
  under the pointer hand at (320, 460)).
- "BookBirthDay2.csb": the level's book badge, clip "BookComplete".
- "playingScence/walk/1-3.png": the prince's three speech lines.
- the party's sounds.

Frame 0 of the root timeline is the party before anything happens: the piece hidden, the music box
off to the right. Everything to tap sits above the menu row (y about 104) and apart from the others.
"""

import math

from lib import editor_scene as es, popups, sound
from lib.book import book_timeline
from lib.colour import GOLD, WOOD
from lib.draw import INK, WHITE, Canvas, outlined, save_png, star_points
from lib.jingles import taps, tune

FPS = 60
SCREEN = (640, 960)

# The prince's speech popup comes in over the left of the room, so both of them stand right of it,
# the cake on their left, its piece cut off the left side and the knife on its right.
GIRL_AT, GIRL_SCALE = (330, 560), 0.3
BOY_AT, BOY_SCALE = (515, 566), 0.33
CAKE_AT = (175, 400)
KNIFE_AT = (305, 360)
PIECE_AT = (80, 372)  # on the table's top, against the cake's cut side
MUSIC_BOX_AWAY = (900, 400)
MUSIC_BOX_AT = (320, 400)
NOTES_AT = (330, 790)  # over their heads, clear of both faces
POPUP_START = (48.48, 996.25)
BOOK_SIZE = 200
# The game shows the badge at (135.91, 169.14), right over the home and sound buttons (80 and 200,
# about 104): the book itself stands this far above the badge's centre, so both stay in sight.
BOOK_LIFT = 130

# Root clips: (start, end) in frames.
CLIPS = {
    "AnimateKnief": (0, 60),
    "CutCake": (62, 242),
    "CakeAnimate": (244, 304),
    "EatingCake": (306, 486),
    "cakeRemove": (488, 578),
    "baajaaComing": (580, 640),
}

PINK = (255, 150, 190)
CREAM = (255, 240, 214)
CHOCOLATE = (122, 70, 44)


# --- images ----------------------------------------------------------------------------------------

def room():
    c = Canvas(*SCREEN)
    c.rect(0, 0, 640, 960, (255, 226, 236))
    for i in range(0, 640, 80):
        c.rect(i, 0, i + 40, 620, (255, 236, 244))
    # Bunting across the top.
    for i in range(9):
        x = 20 + i * 72
        colour = (PINK, (140, 200, 255), GOLD)[i % 3]
        outlined(c, [("polygon", [(x, 60), (x + 56, 60), (x + 28, 120)])], colour, width=3)
    c.line([(0, 58), (640, 58)], INK, 3)
    # Balloons.
    for x, y, colour in ((60, 250, (255, 110, 140)), (140, 200, (120, 180, 255)), (120, 320, GOLD)):
        c.line([(x, y + 50), (x + 6, y + 160)], INK, 2)
        c.ellipse(x - 36, y - 46, x + 36, y + 50, INK)
        c.ellipse(x - 32, y - 42, x + 32, y + 46, colour)
        c.ellipse(x - 18, y - 30, x - 6, y - 12, (255, 255, 255, 160))
    c.rect(0, 620, 640, 960, (236, 196, 160))
    # The table: top edge just under the cake's plate (design y 340 -> image y 620).
    c.rounded(20, 590, 620, 640, 14, INK)
    c.rounded(24, 594, 616, 636, 12, WOOD)
    c.rect(40, 636, 600, 780, (255, 255, 255))
    for x in range(40, 600, 40):
        c.rect(x, 636, x + 20, 780, (255, 214, 228))
    return c.image()


def cake():
    c = Canvas(180, 150)
    c.ellipse(4, 118, 176, 146, INK)
    c.ellipse(8, 120, 172, 144, WHITE)
    outlined(c, [("polygon", [(20, 60), (160, 60), (160, 130), (20, 130)])], CHOCOLATE, width=4)
    outlined(c, [("polygon", [(20, 60), (160, 60), (160, 82), (20, 82)])], PINK, width=3)
    for x in range(30, 160, 26):
        c.circle(x, 84, 6, PINK)
    for i, x in enumerate((50, 90, 130)):
        c.rect(x - 4, 24, x + 4, 60, ((140, 200, 255), GOLD, (255, 110, 140))[i])
        c.polygon([(x, 6), (x - 6, 20), (x, 26), (x + 6, 20)], (255, 170, 40))
    return c.image()


def piece():
    c = Canvas(90, 80)
    outlined(c, [("polygon", [(8, 30), (82, 14), (82, 70), (8, 70)])], CHOCOLATE, width=4)
    outlined(c, [("polygon", [(8, 30), (82, 14), (82, 28), (8, 42)])], PINK, width=3)
    c.circle(60, 12, 8, (230, 40, 70))
    return c.image()


def knife():
    c = Canvas(130, 40)
    outlined(c, [("polygon", [(4, 20), (80, 6), (84, 20), (84, 30), (4, 26)])], (214, 222, 232), width=3)
    outlined(c, [("polygon", [(84, 12), (126, 12), (126, 32), (84, 32)])], GOLD, width=3)
    return c.image()


def music_box():
    c = Canvas(140, 120)
    outlined(c, [("polygon", [(10, 40), (130, 40), (130, 114), (10, 114)])], (190, 90, 200), width=4)
    outlined(c, [("polygon", [(4, 24), (136, 24), (136, 44), (4, 44)])], GOLD, width=4)
    c.circle(70, 78, 22, WHITE)
    c.circle(70, 78, 10, (190, 90, 200))
    c.rect(120, 60, 138, 70, INK)
    outlined(c, [("polygon", star_points(70, 12, 12, 5))], GOLD, width=2)
    return c.image()


def note(colour):
    c = Canvas(48, 64)
    c.ellipse(4, 40, 26, 60, colour)
    c.rect(20, 8, 26, 50, colour)
    c.polygon([(20, 6), (44, 16), (44, 26), (26, 18)], colour)
    return c.image()


def book_cover():
    c = Canvas(150, 180)
    outlined(c, [("polygon", [(10, 10), (140, 10), (140, 170), (10, 170)])], PINK, width=5)
    c.rect(22, 10, 30, 170, GOLD)
    outlined(c, [("polygon", star_points(85, 80, 36, 15))], GOLD, width=3)
    return c.image()


def glow():
    c = Canvas(BOOK_SIZE, BOOK_SIZE)
    m = BOOK_SIZE / 2
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 12)
        c.polygon([(m, m), (m + m * math.cos(a), m + m * math.sin(a)), (m + m * math.cos(b), m + m * math.sin(b))],
                  (255, 230, 120, 170))
    return c.image()


# --- editor scenes ---------------------------------------------------------------------------------

def scene_tree():
    notes = [es.sprite(f"note{i}", f"Party/note{i % 3}.png", (x, y))
             for i, (x, y) in enumerate(((-140, 0), (-60, 50), (20, 10), (100, 60), (160, -10)))]
    return es.node("BirthCelebriate", size=list(SCREEN), children=[
        es.sprite("bg", "Party/bg.png", (320, 480)),
        es.node("girl", position=list(GIRL_AT), type="file", file="girl.csb", scale=GIRL_SCALE, z=2),
        es.node("boy", position=list(BOY_AT), type="file", file="Boy.csb", scale=BOY_SCALE, z=2),
        es.sprite("cake", "Party/cake.png", CAKE_AT, z=3),
        es.sprite("cakepiece", "Party/piece.png", PIECE_AT, z=4),
        es.sprite("knife", "Party/knife.png", KNIFE_AT, z=4),
        es.sprite("soundbajaa", "Party/musicbox.png", MUSIC_BOX_AWAY, z=4),
        es.node("MusicePartical", position=list(NOTES_AT), children=notes, z=5),
        es.node("PopUp", position=list(POPUP_START), type="file", file="popUp.csb", z=6),
    ])


def scene_timeline():
    a = CLIPS
    k0, k1 = a["AnimateKnief"]
    c0, c1 = a["CutCake"]
    p0, p1 = a["CakeAnimate"]
    e0, e1 = a["EatingCake"]
    r0, r1 = a["cakeRemove"]
    b0, b1 = a["baajaaComing"]
    cut_at = (CAKE_AT[0] + 20, CAKE_AT[1] + 80)
    tracks = [
        es.track("knife", "rotation", [es.key(k0, 0, "sineInOut"), es.key(k0 + 15, -18, "sineInOut"),
                                       es.key(k0 + 45, 18, "sineInOut"), es.key(k1, 0), es.key(c0, 0),
                                       es.key(c0 + 40, -60), es.key(c1 - 40, -60), es.key(c1, 0)]),
        es.track("knife", "position", [es.key(0, list(KNIFE_AT)), es.key(c0, list(KNIFE_AT), "sineInOut"),
                                       es.key(c0 + 40, list(cut_at), "sineInOut"),
                                       es.key(c0 + 70, [cut_at[0], cut_at[1] - 60], "sineInOut"),
                                       es.key(c0 + 100, list(cut_at), "sineInOut"),
                                       es.key(c0 + 130, [cut_at[0], cut_at[1] - 60], "sineInOut"),
                                       es.key(c1, list(KNIFE_AT))]),
        es.track("cakepiece", "visible", [es.key(0, False), es.key(c0 + 130, True)]),
        es.track("cakepiece", "scale", [es.key(0, [1, 1]), es.key(p0, [1, 1], "sineInOut"),
                                        es.key(p0 + 30, [1.15, 1.15], "sineInOut"), es.key(p1, [1, 1]),
                                        es.key(e0, [1, 1]), es.key(e1 - 20, [0.2, 0.2]), es.key(e1, [0, 0])]),
        es.track("cakepiece", "position", [es.key(0, list(PIECE_AT)), es.key(e0, list(PIECE_AT), "sineInOut"),
                                           es.key(e1 - 20, [GIRL_AT[0] + 10, GIRL_AT[1] + 120]),
                                           es.key(e1, [GIRL_AT[0] + 10, GIRL_AT[1] + 120])]),
        es.track("cake", "opacity", [es.key(0, 255), es.key(r0, 255), es.key(r1, 0)]),
        es.track("knife", "opacity", [es.key(0, 255), es.key(r0, 255), es.key(r1, 0)]),
        es.track("soundbajaa", "position", [es.key(0, list(MUSIC_BOX_AWAY)), es.key(b0, list(MUSIC_BOX_AWAY), "out"),
                                            es.key(b1, list(MUSIC_BOX_AT))]),
    ]
    return {"fps": FPS, "duration": b1,
            "animations": [{"name": n, "start": s, "end": e} for n, (s, e) in CLIPS.items()],
            "tracks": tracks}


def book_tree():
    return es.node("BookBirthDay2", size=[BOOK_SIZE, BOOK_SIZE], anchor=[0.5, 0.5], children=[
        es.sprite("glow", "Party/bookglow.png", (BOOK_SIZE / 2, BOOK_SIZE / 2 + BOOK_LIFT), opacity=0),
        es.sprite("book", "BookButton/cover9.png", (BOOK_SIZE / 2, BOOK_SIZE / 2 + BOOK_LIFT), z=1),
    ])


# --- speech ----------------------------------------------------------------------------------------

# The game writes the lines 0, 2.5 and 4.5 s after his lips start and stops the sound at 7 s.
SPEECH = ["Happy birthday, princess!", "What a lovely party!", "Let's dance again!"]
SPEECH_STARTS = [0.1, 2.6, 4.6]


# --- sounds ----------------------------------------------------------------------------------------


BIRTHDAY_TUNE = ["G4", "G4", "A4", "G4", "C5", "B4", "G4", "G4", "A4", "G4", "D5", "C5"]


def sounds(out):
    sound.write_mp3(out, "sounds/birthstart.mp3", tune(BIRTHDAY_TUNE[:6], 0.22))
    sound.write_mp3(out, "sounds/cakestrr.mp3", tune(["C6", "E6", "G6"], 0.1))
    sound.write_mp3(out, "sounds/cake-cut.mp3", taps(4, 0.25, 180))
    sound.write_mp3(out, "sounds/cake-eating.mp3", taps(5, 0.2, 260, gain=0.3))
    sound.write_mp3(out, "sounds/musicstrr.mp3", tune(["E6", "C6", "G6"], 0.1))
    sound.write_mp3(out, "sounds/music-turn-on.mp3", tune(BIRTHDAY_TUNE, 0.25, length=0.18, tail=0.1))
    sound.write_mp3(out, "sounds/birthat-last.mp3", tune(["C5", "E5", "G5", "C6", "E6", "G6"], 0.12))
    rel = "sounds/birthboy-popup.mp3"
    sound.write_mp3(out, rel, popups.speech(rel, SPEECH, SPEECH_STARTS, 2.3, 7.0, popups.ASSISTANT_VOICE))


# --- everything ------------------------------------------------------------------------------------

def generate(out):
    images = {
        "Party/bg.png": room(),
        "Party/cake.png": cake(),
        "Party/piece.png": piece(),
        "Party/knife.png": knife(),
        "Party/musicbox.png": music_box(),
        "Party/bookglow.png": glow(),
        "BookButton/cover9.png": book_cover(),
    }
    for i, colour in enumerate(((190, 90, 200), (255, 110, 140), (80, 140, 230))):
        images[f"Party/note{i}.png"] = note(colour)
    size = popups.line_size([(text, None) for text in SPEECH])
    for i, text in enumerate(SPEECH, 1):
        images[f"playingScence/walk/{i}.png"] = popups.text_line(text, size, INK)
    for rel, image in images.items():
        save_png(out, rel, image)
    es.write_scene(out, "scenes/BirthCelebriate.csb", scene_tree(), scene_timeline())
    es.write_scene(out, "scenes/BookBirthDay2.csb", book_tree(), book_timeline())
    sounds(out)
