// A frame starts at the topmost opaque picture that fills the whole view: what lies beneath cannot be
// seen, so it is not drawn. Anything that lets the view show through, however little, keeps the
// whole frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/media/Texture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

namespace tl {
namespace {

// Stacks sprites and reads back from a recording backend which of them were drawn. The fixture
// puts one small sprite at z 0 and another at z 2, the tests slip a candidate cover between them,
// and drawn() steps a frame and turns its draw calls into names, in drawing order. Sprites are
// recognised by texture pointer, so each needs a texture of its own, which solid() makes afresh on
// every call with the alpha asked for.
Texture* solid(int w, int h, uint8_t alpha = 255) {
    Image image{w, h, PixelBuffer(static_cast<size_t>(w) * h * 4, 200)};
    // Alpha is the fourth byte of each pixel, so the walk starts at 3 and leaves the colour bytes
    // at 200.
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = alpha;
    return Texture::create(std::move(image));
}

class CoverTest : public test::EngineFixture {
public:
    Sprite* add(Texture* texture, Vec2 at, int z) {
        Sprite* s = Sprite::createWithTexture(texture);
        // The position is the sprite's centre: 640 x 960 at (320, 480) spans exactly (0, 0) to
        // (640, 960).
        s->setPosition(at);
        scene->addChild(s, z);
        return s;
    }

protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Renderer::instance().setBackend(&backend);
        under = add(solid(100, 100), {320, 480}, 0);
        above = add(solid(50, 50), {320, 480}, 2);
    }
    // Which of the three were drawn in a frame.
    std::vector<std::string> drawn(Sprite* cover) {
        step();
        std::vector<std::string> out;
        // A draw with any other texture is passed over without a name, so a test with a further
        // sprite must look at the draws itself.
        for (const auto& d : backend.draws) {
            if (d.texture == under->getTexture()) out.push_back("under");
            if (d.texture == cover->getTexture()) out.push_back("cover");
            if (d.texture == above->getTexture()) out.push_back("above");
        }
        return out;
    }

    test::RecordingBackend backend;
    Sprite* under = nullptr;
    Sprite* above = nullptr;
};

TEST_F(CoverTest, OnlyAnOpaquePictureFillingTheViewHidesWhatIsBeneath) {
    const std::vector<std::string> hidden{"cover", "above"}, all{"under", "cover", "above"};
    const struct {
        const char* name;
        Size size;
        uint8_t alpha = 255;
        // At x = 319 a 640 wide picture spans -1 to 639 and leaves one point of the view open.
        // Scaled by 2, the 330 x 490 picture becomes 660 x 980 and overlaps every edge by 10.
        float x = 320, scaleX = 1, scaleY = 1, rotation = 0;
        // Fades the node, while alpha above is baked into the texture's pixels; either one at 254
        // is enough to keep the whole frame.
        uint8_t opacity = 255;
        std::vector<std::string> expected;
    } cases[] = {
        {"the view's own size, centred", {640, 960}, 255, 320, 1, 1, 0, 255, hidden},
        {"a smaller picture scaled up past the view", {330, 490}, 255, 320, 2, 2, 0, 255, hidden},
        {"turned a quarter round, its long side across", {960, 640}, 255, 320, 1, 1, 90, 255, hidden},
        {"turned a quarter round, its long side up", {640, 960}, 255, 320, 1, 1, 90, 255, all},
        {"one point short of the right edge", {640, 960}, 255, 319, 1, 1, 0, 255, all},
        {"faded to 254", {640, 960}, 255, 320, 1, 1, 0, 254, all},
        {"a picture that is not quite opaque", {640, 960}, 254, 320, 1, 1, 0, 255, all},
        {"squashed flat", {640, 960}, 255, 320, 0, 1, 0, 255, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* cover = add(solid(static_cast<int>(c.size.width), static_cast<int>(c.size.height), c.alpha),
                            {c.x, 480}, 1);
        cover->setScaleX(c.scaleX);
        cover->setScaleY(c.scaleY);
        cover->setRotation(c.rotation);
        cover->setOpacity(c.opacity);
        EXPECT_EQ(drawn(cover), c.expected);
        // Without this an opaque cover from an earlier case would go on hiding the lower sprite
        // and spoil the next result.
        cover->removeFromParent();
    }
}

TEST_F(CoverTest, OneTransparentPixelKeepsWhatIsBeneath) {
    Image image{640, 960, PixelBuffer(640u * 960u * 4u, 255)};
    // Clears the alpha of the pixel in column 300 of row 500. It lies well inside the picture, so
    // looking at corners or edges alone would miss it.
    image.pixels[(500u * 640u + 300u) * 4u + 3u] = 0;
    Sprite* cover = add(Texture::create(std::move(image)), {320, 480}, 1);
    EXPECT_EQ(drawn(cover), (std::vector<std::string>{"under", "cover", "above"}));
}

TEST_F(CoverTest, AHiddenCoverHidesNothingAndTheTopmostCoverWins) {
    Sprite* cover = add(solid(640, 960), {320, 480}, 1);
    cover->setVisible(false);
    EXPECT_EQ(drawn(cover), (std::vector<std::string>{"under", "above"}));

    cover->setVisible(true);
    // Also fills the view, but sits below everything. Were the frame to start here instead of at
    // the upper cover, its texture would show up in the draws.
    Sprite* lower = add(solid(640, 960), {320, 480}, -1);
    step();
    for (const auto& d : backend.draws) EXPECT_NE(d.texture, lower->getTexture()) << "beneath the top cover";
}

// With borders round the design space the window shows more than the design size: a picture of the
// design size leaves the borders showing whatever was drawn there.
TEST_F(CoverTest, ThePartOfTheWindowShownCountsNotTheDesignSize) {
    View* view = View::create("cover", {1280, 960});
    // ShowAll scales by the smaller of 1280 / 640 and 960 / 960, which is 1. That leaves 320
    // points of border on each side, so the window shows x from -320 to 960.
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    Director::getInstance()->setOpenGLView(view);
    Sprite* cover = add(solid(640, 960), {320, 480}, 1);
    EXPECT_EQ(drawn(cover), (std::vector<std::string>{"under", "cover", "above"}));

    // Now 1280 wide about x = 320, it spans -320 to 960, just what the window shows.
    cover->setScaleX(2);  // now it reaches into both borders
    EXPECT_EQ(drawn(cover), (std::vector<std::string>{"cover", "above"}));
    // The view belongs to the shared Director, so it is taken off again before the next test.
    Director::getInstance()->setOpenGLView(nullptr);
}

}  // namespace
}  // namespace tl
