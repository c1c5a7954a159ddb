// What the tests of a screen look at again and again: where its nodes stand (one row a node), which
// clip has just begun, its sound button, the level-up panel over it, an idle character's round.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "activities/LevelUp.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "support/Harness.h"

namespace test {

// Where a node stands, to a hundredth of a point.
inline void expectAt(const tl::Node* node, tl::Vec2 at) {
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->getPositionX(), at.x, 0.01) << "x";
    EXPECT_NEAR(node->getPositionY(), at.y, 0.01) << "y";
}

// A node of a screen as it opens: where it stands and, where given, its z, whether it shows and its
// scale.
struct Placed {
    const char* name;
    tl::Node* node;
    tl::Vec2 at;
    std::optional<int> z = std::nullopt;
    std::optional<bool> visible = std::nullopt;
    std::optional<float> scale = std::nullopt;
};

// Each row's node is there (a child of `parent`, when given), at its place within `tolerance`.
inline void expectPlaced(const std::vector<Placed>& rows, double tolerance, const tl::Node* parent = nullptr) {
    for (const Placed& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.node, nullptr);
        if (parent) {
            EXPECT_EQ(row.node->getParent(), parent);
        }
        EXPECT_NEAR(row.node->getPositionX(), row.at.x, tolerance);
        EXPECT_NEAR(row.node->getPositionY(), row.at.y, tolerance);
        if (row.z) {
            EXPECT_EQ(row.node->getLocalZOrder(), *row.z);
        }
        if (row.visible) {
            EXPECT_EQ(row.node->isVisible(), *row.visible);
        }
        if (row.scale) {
            EXPECT_FLOAT_EQ(row.node->getScale(), *row.scale);
        }
    }
}

// The named clip has just begun (its first frames) and runs.
inline bool begins(const tl::Timeline* timeline, const char* clip) {
    if (!timeline || !timeline->isPlaying()) return false;
    const tl::Timeline::Animation* range = timeline->findAnimation(clip);
    return range && timeline->getCurrentFrame() >= range->start && timeline->getCurrentFrame() <= range->start + 3;
}

// How much of a speech line is written; -1 for none.
inline float percent(tl::ProgressBar* line) { return line ? line->getPercentage() : -1; }

// The sound button of a menu: the item that shows the sound's picture.
inline tl::MenuItemImage* soundItemOf(tl::Menu* menu) {
    for (tl::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<tl::MenuItemImage*>(child);
        const std::string image = item && item->getNormalImage() ? item->getNormalImage()->getImageFile() : "";
        if (image == "SoundOn.png" || image == "SoundOff.png") return item;
    }
    return nullptr;
}

// The level-up panel laid over a screen, or null.
inline LevelUp* levelUpPanelOf(tl::Node* screen) {
    for (tl::Node* child : screen->getChildren())
        if (auto* panel = dynamic_cast<LevelUp*>(child)) return panel;
    return nullptr;
}

// An idle character's round: each clip begins at its time, in seconds since the screen was shown.
struct Beat {
    double at;
    const char* clip;
};
// Each clip has ended before the next one is due, so the character is still between any two: not
// playing just before a beat, and one frame after it is due playing the clip's first frames.
inline void expectBeats(Harness& h, tl::Timeline* timeline, const std::vector<Beat>& beats) {
    ASSERT_NE(timeline, nullptr);
    for (const Beat& beat : beats) {
        SCOPED_TRACE(beat.at);
        const tl::Timeline::Animation* clip = timeline->findAnimation(beat.clip);
        ASSERT_NE(clip, nullptr);
        h.justBefore(beat.at);
        EXPECT_FALSE(timeline->isPlaying()) << "not yet";
        h.justAfter(beat.at);  // one frame of slack after it is due
        EXPECT_TRUE(timeline->isPlaying());
        EXPECT_GE(timeline->getCurrentFrame(), clip->start);
        EXPECT_LE(timeline->getCurrentFrame(), clip->start + 3);
    }
}

}  // namespace test
