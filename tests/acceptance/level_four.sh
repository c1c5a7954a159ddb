#!/usr/bin/env bash
# Level 4 played through by the real program, headless, from the level map to its level-up panel: the
# drive to the spa, which hands over to the face spa by itself, then both masks rubbed on, both washes,
# the hair and dark-spot removers twice each, by selectors, as QA would script it.
#
#   level_four.sh TESSALOO
. "$(dirname "$0")/play_level.sh"
play_level "$1" level-four.txt 5
expect_screens GamePlaySceneSelection GamePlaySceneGoingForSpa GamePlaySceneSpa
expect_sounds_in_order mask spreading_mask waterstr showerrun mosturizing-mask dark-circles dark-circles-remover \
  spaat-last congratulation2
# Both masks: the spreading sound six times each; two washes.
expect_sound_count spreading_mask 12
expect_sound_count showerrun 2
expect_shots panel
echo "level four: ok"
