#!/usr/bin/env bash
# Level 1 played through by the real program, headless, from the level map to its level-up panel:
# the book, then the first three dresses, by selectors, as QA would script it.
. "$(dirname "$0")/play_level.sh"
play_level "$1" level-one.txt 5
expect_screens GamePlaySceneSelection GamePlayScenePlaying
expect_sounds_in_order when-employee-come playingprince-popup playing-on-dress dress-popup1 dress-popup2 dress-popup3 \
  congratulation2
# Bridge: the interstitial asked for and answered at once.
grep -q '"event":"bridge-out".*requestAdMobInterstitial' "$trace" || fail "no interstitial request"
expect_shots panel
echo "level one: ok"
