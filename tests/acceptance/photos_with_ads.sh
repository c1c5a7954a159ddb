#!/usr/bin/env bash
# Photos taken with the ads on, as the game is played on a phone: from the launch, level 8's photo from
# the dressing room and the park's photo saved again from the photo screen, headless or in a window on
# a virtual display (scripts/photos-with-ads.txt). Each photo in the gallery is the game's picture
# only: as wide as the window and as tall as the rows below the banner, no black band at its top. The
# photo screen shows the park's picture right under the banner with no black line, exactly as it then
# saves it; the pointing hand is not in it, and the park's birdsong stops before the photo screen.
#
#   photos_with_ads.sh TESSALOO PYTHON headless|window [FAILURES_DIR]
set -euo pipefail
bin=$1
python=$2
mode=$3
failures=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/display.sh"
scratch_folder
on_failure() {
  if [ -n "$failures" ]; then
    rm -rf "$failures" && mkdir -p "$failures"
    cp -r "$work/shots" "$work/gallery" "$work/trace.jsonl" "$failures/" 2>/dev/null || true
    echo "shots, gallery and trace kept in $failures"
  fi
}

mkdir -p "$work/shots"
args=(--ads on --seed 5 --data "$work/data" --gallery "$work/gallery" --script "$here/scripts/photos-with-ads.txt"
  --trace "$work/trace.jsonl" --shots "$work/shots")
play_game "$mode" "$work" "$bin" "$work/run.err" "${args[@]}" || fail "the run did not end well"

trace=$work/trace.jsonl
order=$(screens_in "$trace")
[ "$order" = "Policy Splash MainMenu GamePlaySceneSelection GamePlaySceneGirlDressUp GamePlaySceneSelection GamePlayScenePark GamePlaySceneSnapShot " ] \
  || fail "screens: $order"
all_found "$trace"
grep -q '"what":"banner-shown"' "$trace" || fail "no banner was shown"
[ "$(grep -c '"what":"photo-saved"' "$trace")" = 2 ] || fail "not two photos saved"

# The park falls quiet for its photo: everything stops just before the camera's click, and nothing
# more is heard until the photo screen's own save button.
park=$(awk '/"event":"scene","class":"GamePlayScenePark"/ { on = 1 } on' "$trace")
before_click=$(grep -B1 '"file":"[^"]*sounds/camera.mp3"' <<<"$park" | head -1)
grep -q '"event":"sound-stop-all"' <<<"$before_click" || fail "the park's sounds were not stopped before the photo: $before_click"
after_click=$(awk '/sounds\/camera.mp3/ && !seen { seen = 1; next } seen && /"event":"sound-stop-all"/ { exit } seen' <<<"$park")
if grep -q '"event":"sound"' <<<"$after_click"; then fail "the park played on: $(grep '"event":"sound"' <<<"$after_click")"; fi

banner=$(grep -o '"what":"banner-shown","height":[0-9]*' "$trace" | head -1 | grep -o '[0-9]*$')
mapfile -t copies < <(grep -o '"what":"photo-saved","file":"[^"]*"' "$trace" | sed 's/.*"file":"//; s/"$//')
cmp -s "$work/data/GalleryImageName.png" "${copies[1]}" || fail "the gallery's last copy is not the photo file"

hand=$(dirname "$bin")/assets/misc/hand-XS.png
[ -s "$hand" ] || fail "no $hand"
"$python" -B - "$banner" "$work/shots" "$hand" "${copies[@]}" <<'PY' || fail "the photos"
import sys
from PIL import Image, ImageChops, ImageStat

banner = int(sys.argv[1])
shots, hand_file = sys.argv[2:4]
level8, park = (Image.open(p).convert("RGB") for p in sys.argv[4:6])
shot = lambda name: Image.open("%s/%s.png" % (shots, name)).convert("RGB")
park_shot, photo_screen = shot("park"), shot("photo-screen")
w, h = photo_screen.size

def black(image, y):
    return max(max(image.getpixel((x, y))) for x in range(image.size[0])) <= 16

def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3

for name, photo in (("level 8's photo", level8), ("the park's photo", park)):
    assert photo.size == (w, h - banner), "%s is %dx%d, not %dx%d" % ((name,) + photo.size + (w, h - banner))
    dark = next((y for y in range(photo.size[1]) if not black(photo, y)), photo.size[1])
    assert dark == 0, "%s starts with %d black rows" % (name, dark)

# Right under the banner the photo screen shows the photo itself: no black line, nothing moved or
# squashed. The buttons' column on the left is the screen's own.
for y in range(banner, banner + 16):
    assert not black(photo_screen, y), "a black line under the banner at row %d" % y
shown = photo_screen.crop((170 * w // 640, banner, w, h))
saved = park.crop((170 * w // 640, 0, w, h - banner))
assert mean_difference(shown, saved) <= 2, "the photo screen shows the photo otherwise (%.1f)" % mean_difference(shown, saved)

# The photo is the park as the player saw it below the banner, not shifted or stretched: its path and
# lawn, where nothing moves, are the same pixels on the park's screen and in the photo.
box = tuple(round(v) for v in (200 * w / 640, 540 * h / 960, 520 * w / 640, 760 * h / 960))
lawn = mean_difference(park_shot.crop(box), park.crop((box[0], box[1] - banner, box[2], box[3] - banner)))
assert lawn <= 3, "the photo is not the park as it was on the screen (%.1f)" % lawn

# The hand pointing at the swing (253.96, 734.06) is on the park's screen, not in its photo: around its
# place (wide enough for its bob), the pixels of the hand's own main colour.
hand_image = Image.open(hand_file).convert("RGBA")
hand_colour = max(((n, c[:3]) for n, c in hand_image.getcolors(1 << 16) if c[3] == 255))[1]
def hand_pixels(image, top):
    x = 253.96 * w / 640
    y = banner + (960 - 734.06) * (h - banner) / 960 - top
    box = tuple(round(v) for v in (x - 40 * w / 640, y - 50 * h / 960, x + 40 * w / 640, y + 50 * h / 960))
    return sum(1 for c in image.crop(box).getdata() if max(abs(a - b) for a, b in zip(c, hand_colour)) <= 8)
on_screen, in_photo = hand_pixels(park_shot, 0), hand_pixels(park, banner)
assert on_screen > 500, "no hand on the park's screen to look for (%d pixels)" % on_screen
assert in_photo < 50, "the pointing hand is in the photo (%d of its pixels)" % in_photo
print("photos: %dx%d below a %d px banner; the hand: %d pixels on the screen, %d in the photo" % (park.size + (banner, on_screen, in_photo)))
PY
echo "photos with the ads on ($mode): ok"
