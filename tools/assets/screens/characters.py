"""The two characters most screens share: the princess ("girl.csb") and the young man in his blue
jacket with gold epaulettes who serves her in the shops and is her prince at the party and in the park
("Boy.csb"). Each is a skeleton of plain named nodes (bones) carrying sprites, with one timeline whose
animations the screens play by name. The wardrobe's applied items (dresses, necklaces, purses, shoes,
lenses, eyelashes, lipsticks and eye blush) are made here too, since they must fit the princess.

Both roots are sized boxes with anchor (0.5, 0.5): the position a screen gives is the middle of the
figure, from the top of her tiara (or his hair) down to the soles of the shoes. The figures are drawn
in figure pixels (girl 420 x 680, boy 400 x 720) and their roots show them GIRL_SCALE and BOY_SCALE
times as large (boxes 840 x 1360 and 660 x 1188 at scale 1; the screens show them at 0.15 to 0.5). Frame 0 of each timeline is the figure
standing at rest, and every animation starts and ends in that pose, except the two dances, which
start and end on their own dance pose so that they loop.

Every name the screens use (paths are child names from the root, S = "MainCenterBone"; the screens:
menu = main menu, rack = dress rack, drive = the three car rides, tailor, cake, spa = face spa,
makeup, dressup, party = birthday, park):

| girl.csb | Kind | Used by |
| --- | --- | --- |
| the root (box 840 x 1360, anchor 0.5) | node | every screen below; drive holds frame 0 |
| S/faceBone/eyelensBone/eyelens | sprite, both irises, at (-9.17, 75.66) x1.1; moved by the game | menu, rack, tailor, cake, spa, makeup (lenses "MakeUp/lense/N.png"), dressup, party, park |
| S/faceBone/kharbHair | sprite, tangled hair, hidden | makeup (shown, then hidden once combed) |
| S/faceBone/mask1, mask2 | sprites, face masks, opacity 0 | spa (rubbed in through their opacity) |
| S/faceBone/eyelashes1 | sprite, hidden | makeup (eyelashes "MakeUp/eyebrow/N.png") |
| S/faceBone/lip1, lip2, lip3 | sprites, x1.15 | makeup (lipsticks "MakeUp/lips/N.png") |
| S/faceBone/eyeShade | sprite, hidden | makeup (eye blush "MakeUp/eyeblush/N.png") |
| S/dress | sprite at (1026.69, -65.04) x2.71 | dressup ("DressUp/dress/N.png") |
| S/neckle | sprite at (1573.05, -27.97) x2.82 | dressup ("DressUp/neck/N.png") |
| S/leftUpperBone/leftCenterBone/leftDownBone/purse | sprite x3, hidden | dressup ("DressUp/purse/N.png") |
| S/leftUpperBone/leftCenterBone/leftDownBone/flower | sprite, hidden | park (shown when she takes the rose) |
| S/leftlegUpperBone/leftlegCenterBone/leftlegDownBone/leftLegShoes | sprite | dressup ("DressUp/Shoes1/N.png") |
| S/RightLegUpperBone/RightLegCenterBone/RightLegDownBone/RightLegShoes | sprite | dressup ("DressUp/Shoes2/N.png") |
| "BreathAnimation" 0-108 | a slow breath | menu, cake, spa, makeup, dressup, party, park |
| "Neweyeandlips" 110-260 | blinks and a giggle | menu, cake, spa, dressup, party, park |
| "NewHandAnimation" 262-462 | waves her right hand, then rests | menu, rack and tailor (looped), cake, makeup, dressup, party, park |
| "GirlDance" 464-524 | dances; loops on its own pose | party |

| Boy.csb | Kind | Used by |
| --- | --- | --- |
| the root (box 660 x 1188, anchor 0.5) | node | menu, party, park |
| S/FaceBone/eyelenBone/eyelens | sprite, both irises, at (0, 0); moved by the game | menu, party, park |
| "Eyeclose" 0-40 | closes his eyes for a moment | menu, party, park |
| "lipAnimation" 42-138 | laughs | menu, party, park |
| "BreathAnimation" 140-248 | a slow breath | menu, party, park |
| "HandAnimation" 250-430 | waves his right hand | menu, party, park |
| "DanceAnimation" 432-492 | dances; loops on its own pose | party |

The other bones are the figures' own: "hairBackBone" (her long hair, turning with the head), the
right arm "rightUpperBone" / "rightCenterBone" / "rightDownBone", his legs under the girl's leg bone
names, and his "leftUpperBone" chain. Their parts' images are in "girl/" and "boy/". The wardrobe's
thumbnails other than the lipsticks and necklaces ("DressUp/dress/tN.png" and the like) belong to the
panels and are not made here; `dress_image` and the other item drawings can draw them.

"Left" and "right" are the sides of the picture. The timelines never key what the game sets: the
roots, the eye lenses, the masks' opacity, the lips' scale and image, or the visibility of the sprites
the game shows and hides; they move the bones above them instead. The girl's bones have the odd
transforms the wardrobe's numbers need: "MainCenterBone" points up her spine (rotation -90) at
1 / 2.71 scale, so a dress at scale 2.71 and a necklace at 2.82 show at about their image size; her
face is at 0.36, so the lipstick images, which are also the wardrobe's thumbnails, are thumbnail-sized;
her eye-lens bone is at 1.4, so the lens's small moves show at the screens' small scales.

The giggle opens her mouth without changing the lipstick's image: "lip1" is the closed mouth; "lip2"
(raised) and "lip3" (lowered) are the upper and lower lip of the open mouth, and "mouthOpen" is laid
over their inner halves.

What they are drawn with and how they are built is in lib/figure/: rig.py (what both are made of),
princess.py (her measurements and parts), wardrobe.py (the items that fit her), princess_rig.py (her
skeleton and timeline) and prince.py (his).
"""

from lib import editor_scene as es
from lib.figure.prince import boy_motion, build_boy
from lib.figure.princess import IRIS_COLOURS, LIPSTICKS, lens_image, lips_image
from lib.figure.princess_rig import build_girl, girl_motion
from lib.figure.rig import save_part
from lib.figure.wardrobe import (DRESSES, EYE_BLUSH, LASHES, NECKLACES, PURSES, SHOES, dress_image,
                                 eye_blush_image, lashes_image, necklace_image, purse_image, shoe_image)

GIRL_SCENE = "scenes/girl.csb"
BOY_SCENE = "scenes/Boy.csb"


def wardrobe(out):
    """The items the makeup table and the dressing room put on her, numbered as their panels list
    them. The lipsticks and necklaces are also the panels' thumbnails."""
    for n in range(1, 7):
        save_part(out, f"MakeUp/lense/{n}.png", lens_image(IRIS_COLOURS[n], heart_pupils=(n == 4)).image())
        save_part(out, f"MakeUp/eyebrow/{n}.png", lashes_image(*LASHES[n]).image())
        save_part(out, f"MakeUp/lips/{n}.png", lips_image(*LIPSTICKS[n]).image())
        save_part(out, f"MakeUp/eyeblush/{n}.png", eye_blush_image(EYE_BLUSH[n]).image())
        save_part(out, f"DressUp/dress/{n}.png", dress_image(*DRESSES[n]).image())
        save_part(out, f"DressUp/neck/{n}.png", necklace_image(NECKLACES[n]).image())
        save_part(out, f"DressUp/purse/{n}.png", purse_image(*PURSES[n]).image())
        colour, bow = SHOES[n]
        save_part(out, f"DressUp/Shoes1/{n}.png", shoe_image(-1, colour, bow).image())
        save_part(out, f"DressUp/Shoes2/{n}.png", shoe_image(1, colour, bow).image())


def generate(out):
    root, bones = build_girl(out)
    es.write_scene(out, GIRL_SCENE, root.node, girl_motion(bones).timeline())
    root, bones = build_boy(out)
    es.write_scene(out, BOY_SCENE, root.node, boy_motion(bones).timeline())
    wardrobe(out)
