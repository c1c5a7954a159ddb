// The sprite: its size from the image, a rect or an atlas frame; anchor and bounding box; frames found
// by name; switching images for frame animations; and what a missing image gives.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/core/Scene.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Sprite.h"
#include "support/EngineFixture.h"

namespace tl {
namespace {

// Checks that a sprite's size, texture rect, quad and image name stay in step with whatever it
// shows. Set-up writes three PNGs; tests build sprites from them by file, by texture or by named
// frame, then move or switch them and read the geometry back. Textures and frames come from shared
// caches, so pointers are compared with the cache's own entry. The fixture gathers log lines in
// lines, which is checked both for the expected message and for silence.
class SpriteTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        putPng("girl.png", 40, 60, kGrey);
        putPng("boy.png", 30, 20, kGrey);
        putPng("atlas.png", 64, 32, kGrey);
    }
    // Compares within 1e-3, because a box that went through rotation and scaling in floating point
    // need not come out exact.
    static void expectRect(const Rect& actual, const Rect& expected) {
        EXPECT_NEAR(actual.minX(), expected.minX(), 1e-3);
        EXPECT_NEAR(actual.minY(), expected.minY(), 1e-3);
        EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
        EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
    }

    static constexpr Color4B kGrey{0x80, 0x80, 0x80, 0x80};
};

TEST_F(SpriteTest, SizeComesFromTheImageOrTheRectAndTheBoxIsCentredOnThePosition) {
    Sprite* sprite = Sprite::create("girl.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), TextureCache::instance().getTextureForKey("girl.png"));
    EXPECT_EQ(sprite->getImageFile(), "girl.png");
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 60));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 40, 60));
    sprite->setPosition(100, 200);
    // The anchor sits in the middle, so the box starts half a size before the position: 100 - 20 =
    // 80 and 200 - 30 = 170.
    expectRect(sprite->getBoundingBox(), {80, 170, 40, 60});
    sprite->setScale(2);
    sprite->setRotation(90);
    // Scale 2 makes 80 x 120 and the quarter turn swaps the sides to 120 x 80; the centre stays at
    // (100, 200), which puts the corner at 100 - 60 = 40 and 200 - 40 = 160.
    expectRect(sprite->getBoundingBox(), {40, 160, 120, 80});

    sprite->setScale(1);
    sprite->setRotation(0);
    sprite->setTextureRect({10, 5, 20, 10});
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    EXPECT_EQ(sprite->getTextureRect(), Rect(10, 5, 20, 10));
    // The quad is in the sprite's own space, so it starts at 0, 0 although the rect starts at 10,
    // 5 in the image.
    expectRect(sprite->getQuadRect(), {0, 0, 20, 10});
    expectRect(sprite->getBoundingBox(), {90, 195, 20, 10});

    // A new image takes its own size again; a texture with a rect takes the rect's.
    ASSERT_TRUE(sprite->setTexture("boy.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getImageFile(), "boy.png");
    Texture* girl = TextureCache::instance().addImage("girl.png");
    Sprite* part = Sprite::createWithTexture(girl, {0, 30, 40, 30});
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(40, 30));
    EXPECT_EQ(part->getTexture(), girl);
    EXPECT_EQ(part->getImageFile(), "girl.png");
    Sprite* whole = Sprite::createWithTexture(girl);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(40, 60));
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    // Covers the null texture just above too: it gives no sprite and no log line, unlike a file
    // that cannot be loaded.
    EXPECT_TRUE(lines.empty());
}

TEST_F(SpriteTest, AnEmptySpriteDrawsNothingButKeepsItsSize) {
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(empty->getAnchorPoint(), Vec2(0.5f, 0.5f));
    empty->setContentSize({30, 40});
    empty->setPosition(15, 20);
    expectRect(empty->getBoundingBox(), {0, 0, 30, 40});

    Sprite* cleared = Sprite::create("boy.png");
    ASSERT_NE(cleared, nullptr);
    // setTexture also takes a file name, so the cast spells out that the texture overload is
    // meant. Clearing drops the texture but leaves the 30 x 20 size of the last image.
    cleared->setTexture(static_cast<Texture*>(nullptr));
    EXPECT_EQ(cleared->getTexture(), nullptr);
    EXPECT_EQ(cleared->getContentSize(), Size(30, 20));
}

TEST_F(SpriteTest, AMissingOrBrokenImageGivesNoSpriteAndLeavesAShownOneAlone) {
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before it is loaded.
    std::ofstream(tmp.path() + "/broken.png") << "this is not a png";
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"nothere.png", "media: missing asset: nothere.png"},
        {"broken.png", "media: bad image: broken.png"},
    };
    Sprite* shown = Sprite::create("girl.png");
    ASSERT_NE(shown, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        lines.clear();
        EXPECT_EQ(Sprite::create(c.file), nullptr);
        // Read before setTexture is tried, so the one line comes from create alone; lines is
        // emptied again at the top of the next pass.
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_FALSE(shown->setTexture(c.file));
        EXPECT_EQ(shown->getImageFile(), "girl.png");
        EXPECT_EQ(shown->getContentSize(), Size(40, 60));
        EXPECT_EQ(shown->getTexture(), TextureCache::instance().getTextureForKey("girl.png"));
    }
}

TEST_F(SpriteTest, FramesAreFoundByNameAndATrimmedOneIsCentredInItsOriginalSize) {
    Texture* atlas = TextureCache::instance().addImage("atlas.png");
    ASSERT_NE(atlas, nullptr);
    auto& frames = SpriteFrameCache::instance();
    frames.addSpriteFrame(SpriteFrame::create(atlas, {0, 0, 32, 32}), "eye_open.png");
    frames.addSpriteFrame(SpriteFrame::create(atlas, {40, 8, 16, 12}, {32, 32}), "eye_shut.png");
    // Asking the cache for an unknown name is a silent miss: lines is still empty further down,
    // whereas a sprite asking for the same name logs it.
    EXPECT_EQ(frames.getSpriteFrameByName("eye_half.png"), nullptr);
    ASSERT_EQ(frames.size(), 2u);

    Sprite* eye = Sprite::createWithSpriteFrameName("eye_shut.png");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->getTexture(), atlas);
    EXPECT_EQ(eye->getTextureRect(), Rect(40, 8, 16, 12));
    EXPECT_EQ(eye->getContentSize(), Size(32, 32));
    // The 16 x 12 cut-out is centred in the 32 x 32 original: (32 - 16) / 2 = 8 and (32 - 12) / 2
    // = 10.
    expectRect(eye->getQuadRect(), {8, 10, 16, 12});
    EXPECT_EQ(eye->getImageFile(), "eye_shut.png");

    ASSERT_TRUE(eye->setSpriteFrame("eye_open.png"));
    EXPECT_EQ(eye->getTextureRect(), Rect(0, 0, 32, 32));
    expectRect(eye->getQuadRect(), {0, 0, 32, 32});
    EXPECT_EQ(eye->getImageFile(), "eye_open.png");
    Sprite* byFrame = Sprite::createWithSpriteFrame(frames.getSpriteFrameByName("eye_shut.png"));
    ASSERT_NE(byFrame, nullptr);
    EXPECT_EQ(byFrame->getImageFile(), "eye_shut.png");
    EXPECT_TRUE(lines.empty());

    EXPECT_EQ(Sprite::createWithSpriteFrameName("eye_half.png"), nullptr);
    EXPECT_FALSE(eye->setSpriteFrame("eye_half.png"));
    EXPECT_EQ(eye->getImageFile(), "eye_open.png");
    EXPECT_EQ(lines, (std::vector<std::string>{"media: missing asset: eye_half.png",
                                               "media: missing asset: eye_half.png"}));
    EXPECT_EQ(SpriteFrame::create(nullptr, {0, 0, 1, 1}), nullptr);
    EXPECT_EQ(SpriteFrame::create(atlas, {0, 0, 0, 4}), nullptr);

    // Clearing unused frames keeps the one held elsewhere; a sprite holds the texture, not the frame.
    RefPtr<SpriteFrame> held = frames.getSpriteFrameByName("eye_shut.png");
    scene->addChild(eye);
    step(1);
    frames.removeUnusedSpriteFrames();
    // The eye is showing this very frame, yet it goes; the other one survives through held.
    EXPECT_EQ(frames.getSpriteFrameByName("eye_open.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("eye_shut.png"), held.get());
    EXPECT_EQ(eye->getTexture(), atlas);
}

TEST_F(SpriteTest, FrameAnimationsSwitchBetweenFramesAndFilesAndRestoreTheFirstImage) {
    Texture* atlas = TextureCache::instance().addImage("atlas.png");
    ASSERT_NE(atlas, nullptr);
    SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::create(atlas, {32, 0, 32, 32}), "wave.png");

    Sprite* sprite = Sprite::create("girl.png");
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    // No wave.png is written to disk, so the name has to be answered by the frame cache; boy.png
    // below is no frame and comes from its file.
    sprite->showFrameImage("wave.png");
    EXPECT_EQ(sprite->getTexture(), atlas);
    EXPECT_EQ(sprite->getTextureRect(), Rect(32, 0, 32, 32));
    EXPECT_EQ(sprite->currentFrameImage(), "wave.png");
    sprite->showFrameImage("boy.png");
    EXPECT_EQ(sprite->getTexture(), TextureCache::instance().getTextureForKey("boy.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getImageFile(), "boy.png");

    // 0.1 s per frame: the wave shows from frame 1, the girl from frame 7, then the boy comes back.
    Animation* animation = Animation::create({"wave.png", "girl.png"}, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    step(1);
    EXPECT_EQ(sprite->getImageFile(), "wave.png");
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    // A step is 1/60 s: seven in all make about 0.117 s, past the 0.1 s of the first frame.
    step(6);
    EXPECT_EQ(sprite->getImageFile(), "girl.png");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 60));
    // Seventeen steps are about 0.283 s, beyond the 0.2 s the two frames last. What returns is the
    // image shown when the animation began, boy.png, not the girl.png the sprite was created with.
    step(10);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getImageFile(), "boy.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace tl
