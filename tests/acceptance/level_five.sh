#!/usr/bin/env bash
# Level 5 played through by the real program, headless, from the level map to its level-up panel: the
# royal bath's eight steps by selectors, as QA would script it.
#
#   level_five.sh TESSALOO
. "$(dirname "$0")/play_level.sh"
play_level "$1" level-five.txt 5
expect_screens GamePlaySceneSelection GamePlaySceneRoyalBath
expect_sounds_in_order royalBathstart flowerssmil nice-shampoostr shampoo-drop rub-shampoo when-bubbles royalshower \
  showerrrtun gelstr drierstr hair-dryer royalat-last congratulation2
# Both layers rubbed in (the rub sound every 40th of 240 moves, six times each); both rinses through
# the one shower button; the shampoo and the gel both heard pouring.
expect_sound_count rub-shampoo 12
expect_sound_count showerrrtun 2
expect_sound_count shampoo-drop 2
expect_shots panel
echo "level five: ok"
