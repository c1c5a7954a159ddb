#!/usr/bin/env bash
# Level 10 played through by the real program, headless, from the level map to the photo: the park's
# swing, ice cream, flower basket (dragged to the prince), rose, little box and ring box by selectors,
# then the ending and the camera, which opens the photo screen with the picture just written (the park
# itself sends nothing to the gallery).
#
#   level_ten.sh TESSALOO
. "$(dirname "$0")/play_level.sh"
play_level "$1" level-ten.txt 5
expect_screens GamePlaySceneSelection GamePlayScenePark GamePlaySceneSnapShot
expect_sounds_in_order parkstart parkbgmer parkitemsel swing-move parkitemsel ice-cream-eating parkitemsel completion \
  parkboypopp parkyes parkitemsel parkitemsel parkitemsel completion parkpopup2 parkat-last camera
grep -q '"event":"capture","file":"[^"]*/GalleryImageName.png","ok":true' "$trace" || fail "no photo written"
if grep -q '"calling_method_name":"savePhoto"' "$trace"; then fail "the park sent savePhoto"; fi
expect_shots park photo
echo "level ten: ok"
