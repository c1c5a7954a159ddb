#!/usr/bin/env bash
# Levels 2, 7 and 8 played through by the real program from the level map, by selectors, headless or
# in a window on a virtual display: the tailor after the drive, the makeup table and the dressing
# room, each with an item from both pages of the panel, the photo and next. The photo in the writable
# folder shows the frame and none of the buttons, the simulated ad host copies it into the gallery,
# and the buttons are back afterwards.
#
#   wardrobe_levels.sh TESSALOO PYTHON headless|window
set -euo pipefail
bin=$1
python=$2
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/display.sh"
scratch_folder

# level, script, the screens in order (the party after the dressing room joins with its level).
levels=(
  "two level-two.txt GamePlaySceneSelection GamePlaySceneGoingShop GamePlaySceneGivingDressSize GamePlaySceneGoingForCakeShop"
  "seven level-seven.txt GamePlaySceneSelection GamePlaySceneMakeUp GamePlaySceneGirlDressUp"
  "eight level-eight.txt GamePlaySceneSelection GamePlaySceneGirlDressUp GamePlaySceneBirthDayCelebration"
)
for row in "${levels[@]}"; do
  read -r name script expected <<<"$row"
  dir=$work/$name
  mkdir -p "$dir/shots"
  play_game "$mode" "$work" "$bin" "$work/$name.err" --ads off --seed 5 --start GamePlaySceneSelection \
    --data "$dir/data" --gallery "$dir/gallery" --script "$here/scripts/$script" --trace "$dir/trace.jsonl" \
    --shots "$dir/shots" || fail "level $name: the run did not end well"
  trace=$dir/trace.jsonl
  order=$(screens_in "$trace")
  [ "$order" = "${expected//  / } " ] || fail "level $name: screens $order"
  all_found "$trace" "level $name: "
  [ "$(grep -c '"calling_method_name":"savePhoto"' "$trace")" = 1 ] || fail "level $name: not one savePhoto"
  grep -q '"event":"capture","file":"[^"]*/GalleryImageName.png","ok":true' "$trace" || fail "level $name: no capture traced"
  photo=$dir/data/GalleryImageName.png
  [ -s "$photo" ] || fail "level $name: no photo in the writable folder"
  copies=("$dir"/gallery/*.png)
  [ ${#copies[@]} = 1 ] && cmp -s "$photo" "${copies[0]}" || fail "level $name: the gallery has no copy of the photo"
  "$python" -B - "$dir/shots/dressed.png" "$photo" "$dir/shots/after-photo.png" <<'PY' || fail "level $name: the photo"
import sys
from PIL import Image, ImageChops, ImageStat

before, photo, after = (Image.open(p).convert("RGB") for p in sys.argv[1:4])
assert before.size == photo.size == after.size, (before.size, photo.size, after.size)
w, h = photo.size
sx, sy = w / 640, h / 960

def differs(a, b, box):
    box = tuple(round(v) for v in (box[0] * sx, box[1] * sy, box[2] * sx, box[3] * sy))
    return sum(ImageStat.Stat(ImageChops.difference(a.crop(box), b.crop(box))).mean) / 3

# Home sits at (60, 860) in every one of these screens: 100 points from the top of the picture.
home = (40, 80, 80, 120)
frame = (0, 300, 14, 660)  # the frame's left edge, away from the menus
assert differs(before, photo, home) > 20, "the home button is in the photo"
assert differs(before, photo, frame) > 20, "the photo has no frame"
assert differs(before, after, home) < 8, "the buttons did not come back after the photo"
PY
  echo "level $name: ok"
done
echo "wardrobe levels ($mode): ok"
