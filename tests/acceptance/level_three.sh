#!/usr/bin/env bash
# Level 3 played through by the real program, headless, from the level map to its level-up panel,
# by selectors: the drive to the cake shop, the grocery shop (every good dragged into the trolley as
# it comes free, until the shop hands over by itself), then the cake making's ten things in turn.
#
#   level_three.sh TESSALOO
. "$(dirname "$0")/play_level.sh"
play_level "$1" level-three.txt 5
expect_screens GamePlaySceneSelection GamePlaySceneGoingForCakeShop GamePlaySceneShopping GamePlaySceneCakeMaking

# The shop, up to the hand-over: each line once, six goods picked up and six in the trolley. The
# cake making is built (and speaks its first line) as the shop hands over.
cake_at=$(grep -n '"file":"[^"]*/cakemakingstr.mp3"' "$trace" | head -1 | cut -d: -f1)
[ -n "$cake_at" ] || fail "the cake making never spoke"
head -n "$cake_at" "$trace" >"$work/shop.jsonl"
tail -n +"$cake_at" "$trace" >"$work/cake.jsonl"
for sound in cakepopup1 eggstr baking-powderstr shopgirl1 shopgirl2 shopgirl3; do
  [ "$(grep -c "\"file\":\"[^\"]*/$sound.mp3\"" "$work/shop.jsonl")" = 1 ] || fail "not once in the shop: $sound"
done
[ "$(grep -c '"file":"[^"]*/touch-on-items.mp3"' "$work/shop.jsonl")" = 6 ] || fail "not six pick-ups"
[ "$(grep -c '"file":"[^"]*/put-in-basket.mp3"' "$work/shop.jsonl")" = 6 ] || fail "not six goods in the trolley"

# The cake: one sound of each step, in the order of the chain, then the panel's.
last=0
for sound in cakemakingstr floorstr sugar-pouring egg-crack milkstr pouring-milk-in-pan baking-powderstr \
  mixer-sound Microwavedooropen MICROWAVERUN Microwavedoorclose start-decoration cream-pour \
  when-cake-decoration-done congratulation2; do
  # Its first start after the sound before it (the oven door opens twice).
  line=$({ grep -n "\"file\":\"[^\"]*/$sound.mp3\"" "$work/cake.jsonl" || true; } | cut -d: -f1 |
    awk -v after="$last" '$1 > after { print; exit }')
  [ -n "$line" ] || fail "$sound missing or out of order in the cake making"
  last=$line
done
expect_shots popup girl-speaks in-the-trolley oven book panel
echo "level three: ok"
