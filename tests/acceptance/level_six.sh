#!/usr/bin/env bash
# Level 6 played through by the real program, headless, from the level map to its level-up panel: the
# hand spa's foam, shower, mask, shower, towel, two cuts, remover bottle, remover and new polish, by
# selectors, as QA would script it.
#
#   level_six.sh TESSALOO
. "$(dirname "$0")/play_level.sh"
play_level "$1" level-six.txt 6
expect_screens GamePlaySceneSelection GamePlaySceneHandSpa
expect_sounds_in_order handSpastart paint-brush warm-water hanshowerrun cream maskrubapp dry-hands towelrubhan \
  NailCutterStr nail-cut nail-polish-remover polish-remover nail-polish-new-apply handspaLast congratulation2
# Both showers and both cuts.
expect_sound_count hanshowerrun 2
expect_sound_count nail-cut 2
expect_shots panel
echo "level six: ok"
