#!/usr/bin/env bash
# Level 9 played through by the real program, headless, from the level map to its level-up panel: the
# party's knife, cake piece and music box tapped by selectors, then the dance, the speech and the book.
#
#   level_nine.sh TESSALOO
. "$(dirname "$0")/play_level.sh"
play_level "$1" level-nine.txt 5
expect_screens GamePlaySceneSelection GamePlaySceneBirthDayCelebration
expect_sounds_in_order birthstart cakestrr cake-cut cake-eating musicstrr music-turn-on birthboy-popup birthat-last \
  congratulation2
expect_shots panel
echo "level nine: ok"
