// Drawing through SDL's software renderer: where a sprite lands, what opacity, tint and blending do
// to its pixels, draw order, the exact fit onto any surface, hidden subtrees, the fade's black,
// clipping, and textures that outlive the backend that uploaded them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/media/Capture.h"
#include "engine/media/Image.h"
#include "engine/media/Texture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "platform/desktop/SdlRenderBackend.h"
#include "support/Harness.h"

namespace tl {
namespace {

using desktop::SdlRenderBackend;

// Opaque colours. kBlack is also what the checks expect wherever a frame drew nothing.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// Fills a w x h image with one colour, four bytes a texel. solidSprite relies on the default size
// of 4 x 4.
Texture* solidTexture(Color4B c, int w = 4, int h = 4) {
    Image image{w, h, {}};
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = c.r, image.pixels[i + 1] = c.g, image.pixels[i + 2] = c.b,
        image.pixels[i + 3] = c.a;
    }
    return Texture::create(std::move(image));
}

// Texels, top row first: red green / blue white.
Texture* fourColourTexture() {
    Image image{2, 2, {}};
    const Color4B texels[4] = {kRed, kGreen, kBlue, kWhite};
    for (const Color4B& c : texels) image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
    return Texture::create(std::move(image));
}

// Scales the 4 x 4 texture to `size` in design points, so a width of 200 gives a scale of 50. A
// later setScale replaces this scale instead of multiplying it.
Sprite* solidSprite(Color4B c, Size size) {
    Sprite* s = Sprite::createWithTexture(solidTexture(c));
    s->setScaleX(size.width / 4);
    s->setScaleY(size.height / 4);
    return s;
}

// A design point and the colour the pixel under it must have.
struct PixelCheck {
    // Measured from the lower left with y upwards, whereas pixels count rows from the top.
    Vec2 at;
    Color4B color;
};

// Draws into a software surface in memory and looks at the pixels. A test calls useSurface first,
// then either hands a scene to draw, drives the backend between beginFrame and endFrame, or lets
// the director draw on harness.step. It then passes the image read back to expectPixels, which
// turns design points into pixels of whatever surface is in use.
class RenderTest : public ::testing::Test {
protected:
    // The renderer is shared by all tests and holds a plain pointer to the backend. It has to let
    // go here, before the fixture's members are destroyed.
    void TearDown() override { Renderer::instance().setBackend(nullptr); }

    void useSurface(int w, int h) {
        backend = SdlRenderBackend::createSoftware(w, h);
        ASSERT_TRUE(backend);
        Renderer::instance().setBackend(backend.get());
    }
    // Draws one frame with the design size fixed at 640 x 960, whatever the surface measures, and
    // reads it back. The scene may be null. A failed read is reported and gives an empty image.
    Image draw(Scene* scene, float blackness = 0) {
        Renderer::instance().drawFrame(scene, blackness, {640, 960});
        std::optional<Image> shot = backend->readPixels();
        EXPECT_TRUE(shot.has_value());
        return shot ? std::move(*shot) : Image{};
    }
    // Rows are packed without padding, top row first: on a surface 64 wide, x 10 and y 2 start at
    // byte (2 * 64 + 10) * 4 = 552. Nothing checks the range, so the caller must stay inside the
    // image.
    static Color4B pixel(const Image& image, int x, int y) {
        const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Each check within `tolerance` per channel (colour only; the surface has no alpha to speak of).
    // On a failure the frame goes to a PNG in the test temp folder to look at.
    void expectPixels(const Image& image, const std::vector<PixelCheck>& checks, int tolerance = 2) {
        bool failed = false;
        for (const PixelCheck& c : checks) {
            // On a 64 x 96 surface a pixel covers 10 design points, so (320, 480) becomes pixel
            // (32, 48). The cast drops the fraction, which picks the pixel containing the point.
            SDL_FPoint p = backend->toPixels(c.at);
            int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            // A point on the far edge, such as x = 640, maps to the width itself and is already
            // outside. The assertion leaves the helper before pixel would read past the data.
            ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << c.at.x << "," << c.at.y;
            Color4B got = pixel(image, x, y);
            bool ok = std::abs(got.r - c.color.r) <= tolerance && std::abs(got.g - c.color.g) <= tolerance &&
                      std::abs(got.b - c.color.b) <= tolerance;
            // The unary plus turns each channel into an int, as a uint8_t would be printed as a
            // character.
            EXPECT_TRUE(ok) << "at design (" << c.at.x << ", " << c.at.y << ") pixel (" << x << ", " << y
                            << "): got " << +got.r << " " << +got.g << " " << +got.b << ", want "
                            << +c.color.r << " " << +c.color.g << " " << +c.color.b;
            // The loop goes on after a mismatch, so one run reports each wrong point and the frame
            // is written once at the end.
            failed |= !ok;
        }
        if (failed) dump(image);
    }
    // Names the file after the running test, so failures of different tests do not overwrite each
    // other, while a second dump in the same test replaces the first.
    static void dump(const Image& image) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string path = ::testing::TempDir() + info->test_suite_name() + "-" + info->name() + ".png";
        // Names of parameterized tests contain slashes, which would point into folders that do not
        // exist. The slashes of the temp folder itself have to stay.
        for (char& ch : path)
            if (ch == '/' && &ch > path.data() + ::testing::TempDir().size()) ch = '_';
        if (auto png = encodePng(image.pixels.data(), image.width, image.height)) {
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before its path is reported.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
            ADD_FAILURE() << "frame written to " << path;
        }
    }
    // Inside `box` (inset by `margin` design points) the colour, just outside it black.
    static std::vector<PixelCheck> boxChecks(const Rect& box, Color4B inside, float margin = 4) {
        // For the box {220, 430, 200, 100} and a margin of 4 this looks at (224, 434) inside and
        // (216, 480) outside. The margin keeps clear of edge pixels, where rounding decides. The
        // box must lie further than the margin from the edges of the design area, or an outside
        // point falls off the surface and expectPixels stops.
        return {
            {{box.minX() + margin, box.minY() + margin}, inside},
            {{box.maxX() - margin, box.minY() + margin}, inside},
            {{box.minX() + margin, box.maxY() - margin}, inside},
            {{box.maxX() - margin, box.maxY() - margin}, inside},
            {{box.midX(), box.midY()}, inside},
            {{box.minX() - margin, box.midY()}, kBlack},
            {{box.maxX() + margin, box.midY()}, kBlack},
            {{box.midX(), box.minY() - margin}, kBlack},
            {{box.midX(), box.maxY() + margin}, kBlack},
        };
    }

    test::Harness harness;
    // Declared after the harness and therefore destroyed before it.
    std::unique_ptr<SdlRenderBackend> backend;
};

struct PlacementCase {
    const char* name;
    Vec2 position, anchor;
    float scale, rotation;
    // Worked out by hand from the other fields: centred at (320, 480) with anchor 0.5, the left
    // edge is 320 - 100 = 220 and the lower one 480 - 50 = 430.
    Rect box;  // where the 200 x 100 sprite must land, design points
};

TEST_F(RenderTest, SpriteLandsWherePositionAnchorScaleAndRotationSay) {
    const PlacementCase cases[] = {
        {"centred", {320, 480}, {0.5f, 0.5f}, 1, 0, {220, 430, 200, 100}},
        {"lower-left anchor", {100, 200}, {0, 0}, 1, 0, {100, 200, 200, 100}},
        {"top-right anchor", {600, 900}, {1, 1}, 1, 0, {400, 800, 200, 100}},
        {"scaled about the anchor", {320, 480}, {0.5f, 0.5f}, 2, 0, {120, 380, 400, 200}},
        // Clockwise: the sprite's +x turns to -y, its +y to +x.
        {"turned a quarter clockwise", {100, 500}, {0, 0}, 1, 90, {100, 300, 100, 200}},
        {"turned half round", {400, 500}, {0, 0}, 1, 180, {200, 400, 200, 100}},
    };
    // Both surfaces keep the 2:3 shape of the design area, so the same boxes hold at 10 and at 2
    // design points a pixel.
    for (int surface : {64, 320}) {
        useSurface(surface, surface * 3 / 2);
        for (const PlacementCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(surface));
            Scene* scene = Scene::create();
            // 20 x 10 texels times 10 give the 200 x 100 sprite the boxes are worked out for. The
            // sides differ so that a quarter turn shows.
            Sprite* s = Sprite::createWithTexture(solidTexture(kRed, 20, 10));
            s->setScale(10 * c.scale);
            s->setPosition(c.position);
            s->setAnchorPoint(c.anchor);
            s->setRotation(c.rotation);
            scene->addChild(s);
            // 10 design points are one pixel on the small surface.
            expectPixels(draw(scene), boxChecks(c.box, kRed, surface == 64 ? 15 : 4));
        }
    }
}

// The photo screen's picture under a banner: a layer squeezed below the band, holding a picture as
// tall as the rows below it, scaled up to the design height. Its first row lands on the band's edge,
// its last on the window's last row, whatever the rounding of the two scales, so a photo saved again
// from the photo screen gets no black line.
TEST_F(RenderTest, APictureSqueezedUnderABannerKeepsItsFirstAndLastRowsInPlace) {
    // One pixel per design point, so a band of 96 points is exactly 96 rows and the checks can
    // name rows directly.
    useSurface(640, 960);
    for (int band : {37, 96, 150, 400}) {
        SCOPED_TRACE("a band of " + std::to_string(band));
        const int rows = 960 - band;
        Image image{4, rows, {}};
        for (int y = 0; y < rows; ++y) {
            // Only the outermost rows differ in colour, so losing, doubling or shifting one by a
            // single row shows up.
            const Color4B c = y == 0 ? kGreen : y == rows - 1 ? kBlue : kRed;
            for (int x = 0; x < 4; ++x) image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
        }
        Scene* scene = Scene::create();
        Node* layer = Node::create();
        layer->setContentSize({640, 960});
        // For a band of 96 this is 0.9, leaving the lower 864 rows to the layer.
        layer->setScaleY(1.0f - static_cast<float>(band) / 960);
        Sprite* picture = Sprite::createWithTexture(Texture::create(std::move(image)));
        picture->setAnchorPoint({0, 0});
        picture->setScaleX(640.0f / 4);
        // Undoes the layer's scale: 960 / 864 times 0.9 is 1, one texel a row. In floats the
        // product can miss 1 by a little, and that must not move an edge to another row.
        picture->setScaleY(960.0f / rows);
        layer->addChild(picture);
        scene->addChild(layer);
        const Image frame = draw(scene);
        // Compared exactly, without the tolerance of expectPixels, since a blended edge row would
        // be an error too.
        EXPECT_EQ(pixel(frame, 320, band - 1), kBlack) << "the picture reaches into the band";
        EXPECT_EQ(pixel(frame, 320, band), kGreen) << "its first row";
        EXPECT_EQ(pixel(frame, 320, band + 1), kRed);
        EXPECT_EQ(pixel(frame, 320, 958), kRed);
        EXPECT_EQ(pixel(frame, 320, 959), kBlue) << "its last row is the window's last";
    }
}

struct TexCoordCase {
    const char* name;
    // Unlike design points, y runs downwards here: {0, 0, 2, 1} is the red and green row.
    Rect rect;  // texture pixels, top-left origin
    bool flipX, flipY;
    Color4B topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(RenderTest, TextureRectAndFlipsPickTheTexelsShown) {
    const TexCoordCase cases[] = {
        {"whole", {0, 0, 2, 2}, false, false, kRed, kGreen, kBlue, kWhite},
        {"flipped x", {0, 0, 2, 2}, true, false, kGreen, kRed, kWhite, kBlue},
        {"flipped y", {0, 0, 2, 2}, false, true, kBlue, kWhite, kRed, kGreen},
        {"both", {0, 0, 2, 2}, true, true, kWhite, kBlue, kGreen, kRed},
        {"top row", {0, 0, 2, 1}, false, false, kRed, kGreen, kRed, kGreen},
        {"right column", {1, 0, 1, 2}, false, false, kGreen, kGreen, kWhite, kWhite},
    };
    useSurface(320, 480);
    for (const TexCoordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        Sprite* s = Sprite::createWithTexture(fourColourTexture(), c.rect);
        // Dividing by the rect's size makes each case fill the same 400 x 400 box, from (120, 280)
        // to (520, 680). The four points checked lie 40 points inside its corners, well away from
        // the middle lines where texels meet.
        s->setScaleX(400 / c.rect.size.width);
        s->setScaleY(400 / c.rect.size.height);
        s->setPosition(320, 480);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        scene->addChild(s);
        expectPixels(draw(scene), {{{160, 640}, c.topLeft},
                                   {{480, 640}, c.topRight},
                                   {{160, 320}, c.bottomLeft},
                                   {{480, 320}, c.bottomRight}});
    }
}

struct ColourCase {
    const char* name;
    uint8_t opacity;
    Color3B tint;
    uint8_t parentOpacity;  // the parent cascades its opacity
    // Over black the result is white * tint * opacity: a tint of 200 at opacity 128 gives 200 *
    // 128 / 255, about 100. The tolerance takes up the rounding.
    Color4B expected;       // white sprite over black
};

TEST_F(RenderTest, OpacityAndTintScaleThePixel) {
    const ColourCase cases[] = {
        {"plain", 255, Color3B::white(), 255, kWhite},
        {"half faded", 128, Color3B::white(), 255, {128, 128, 128, 255}},
        {"tinted", 255, {255, 128, 0}, 255, {255, 128, 0, 255}},
        {"tinted and faded", 128, {200, 100, 50}, 255, {100, 50, 25, 255}},
        {"faded by its parent", 255, Color3B::white(), 64, {64, 64, 64, 255}},
        {"fully transparent", 0, Color3B::white(), 255, kBlack},
    };
    useSurface(64, 96);
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        Node* parent = Node::create();
        // The last but one case depends on this: the parent draws nothing itself, and its opacity
        // of 64 shows only through the child.
        parent->setCascadeOpacityEnabled(true);
        scene->addChild(parent);
        Sprite* s = solidSprite(kWhite, {640, 960});
        s->setPosition(320, 480);
        parent->addChild(s);
        s->setOpacity(c.opacity);
        s->setColor(c.tint);
        // Set after the child was added and given its own opacity, so a change to the parent must
        // still reach a child already there.
        parent->setOpacity(c.parentOpacity);
        expectPixels(draw(scene), {{{320, 480}, c.expected}, {{10, 10}, c.expected}});
    }
}

TEST_F(RenderTest, AdditiveBlendAddsColourAlphaBlendCoversIt) {
    useSurface(64, 96);
    Rect box{0, 0, 640, 960};
    backend->beginFrame({640, 960});
    Renderer::instance().fillRect(box, {}, kRed);
    // Without a texture the quad is plain colour. Added to the red below, green gives (255, 255,
    // 0), where ordinary blending would leave only green.
    Renderer::instance().drawQuad(nullptr, {}, box, {}, kGreen, BlendMode::Additive);
    // Covers the left half with the default blend. Alpha 128 keeps 127/255 of the yellow, hence
    // (127, 127, 128), and the right half still shows the sum.
    Renderer::instance().drawQuad(nullptr, {}, {0, 0, 320, 960}, {}, {0, 0, 255, 128});
    backend->endFrame();
    expectPixels(*backend->readPixels(),
                 {{{480, 480}, {255, 255, 0, 255}}, {{160, 480}, {127, 127, 128, 255}}});
}

struct OrderCase {
    const char* name;
    int redLocalZ, greenLocalZ;
    float redGlobalZ, greenGlobalZ;
    // Both sprites cover the same square, so the colour seen is that of the one drawn last. Global
    // z is compared first, then local z, then the order of adding.
    Color4B shown;  // red is added first
};

TEST_F(RenderTest, LocalAndGlobalZDecideWhichOverlappingSpriteShows) {
    const OrderCase cases[] = {
        {"later arrival on top", 0, 0, 0, 0, kGreen},      {"higher local z on top", 1, 0, 0, 0, kRed},
        {"below-zero local z under", 0, -1, 0, 0, kRed},   {"global z lifts over local z", -5, 5, 1, 0, kRed},
        {"lower global z stays under", 0, 0, 0, -1, kRed},
    };
    useSurface(64, 96);
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        Sprite* red = solidSprite(kRed, {200, 200});
        Sprite* green = solidSprite(kGreen, {200, 200});
        for (Sprite* s : {red, green}) s->setPosition(320, 480);
        // Red goes in first, so a case expecting red proves that z outweighed the order of adding.
        scene->addChild(red, c.redLocalZ);
        scene->addChild(green, c.greenLocalZ);
        red->setGlobalZOrder(c.redGlobalZ);
        green->setGlobalZOrder(c.greenGlobalZ);
        expectPixels(draw(scene), {{{320, 480}, c.shown}});
    }
}

TEST_F(RenderTest, AChildIsPlacedAndLiftedWithItsParent) {
    useSurface(320, 480);
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    scene->addChild(parent);
    // In the world its corner is at 100 + 2 * 50 = 200 and its side is 2 * 50 = 100, which is the
    // box checked below.
    Sprite* child = solidSprite(kBlue, {50, 50});
    child->setAnchorPoint({0, 0});
    child->setPosition(50, 50);  // parent space: lands at 200..300 in the world
    parent->addChild(child);
    Sprite* cover = solidSprite(kRed, {640, 960});
    cover->setPosition(320, 480);
    scene->addChild(cover);
    cover->setOpacity(0);  // drawn above, but shows nothing
    expectPixels(draw(scene), boxChecks({200, 200, 100, 100}, kBlue));
    parent->setGlobalZOrder(1);  // the child inherits the lift over an opaque cover
    cover->setOpacity(255);
    // The second point lies under the cover but outside the child, and shows that the cover really
    // is opaque now.
    expectPixels(draw(scene), {{{250, 250}, kBlue}, {{150, 150}, kRed}});
}

TEST_F(RenderTest, ExactFitFillsASurfaceOfAnyShape) {
    // The pass without a view has to come first, because the director keeps the view once it is
    // set.
    for (bool withView : {false, true}) {
        SCOPED_TRACE(withView ? "view of 640 x 960" : "no view");
        if (withView) {
            View* view = View::create("test", {640, 960});
            view->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
            Director::getInstance()->setOpenGLView(view);
        }
        // Twice as wide as high, against a design area of 2:3. An exact fit stretches each axis by
        // itself, while one that kept the proportions would leave black bars.
        useSurface(200, 100);
        Scene* scene = Scene::create();
        Sprite* s = solidSprite(kGreen, {640, 960});
        s->setAnchorPoint({0, 0});
        scene->addChild(s);
        Image image = draw(scene);
        // Counted rather than expected one by one, so a bad frame gives one failure and not up to
        // 20000.
        int wrong = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) wrong += !(pixel(image, x, y) == kGreen);
        EXPECT_EQ(wrong, 0);
        if (wrong) dump(image);
        // And a half-size one covers exactly the left half and the bottom half.
        s->setScaleX(s->getScaleX() / 2);
        s->setScaleY(s->getScaleY() / 2);
        image = draw(scene);
        // 320 points are 100 columns and 480 points are the lower 50 rows, so (99, 50) is the last
        // green column on the first green row. The next two checks step one pixel out of it, to
        // the right and up.
        EXPECT_EQ(pixel(image, 99, 50), kGreen);
        EXPECT_EQ(pixel(image, 100, 50), kBlack);
        EXPECT_EQ(pixel(image, 50, 49), kBlack);
    }
}

TEST_F(RenderTest, AnInvisibleNodeHidesItsWholeSubtree) {
    useSurface(64, 96);
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    scene->addChild(parent);
    Sprite* child = solidSprite(kRed, {200, 200});
    child->setPosition(200, 480);
    parent->addChild(child);
    Sprite* grandchild = solidSprite(kBlue, {1, 1});  // 4 x 4 texels scaled: a 200-point square
    // Replaces the scale of 0.25 that solidSprite set. The child's own scale of 50 then makes the
    // 4 texels 200 points wide.
    grandchild->setScale(1);
    // The middle of the child's 4 x 4 space, so the blue square covers the red one exactly.
    grandchild->setPosition(2, 2);
    child->addChild(grandchild, 1);
    Sprite* sibling = solidSprite(kGreen, {200, 200});
    sibling->setPosition(440, 480);
    scene->addChild(sibling);

    expectPixels(draw(scene), {{{200, 480}, kBlue}, {{440, 480}, kGreen}});
    parent->setVisible(false);
    expectPixels(draw(scene), {{{200, 480}, kBlack}, {{440, 480}, kGreen}});
    parent->setVisible(true);
    // The grandchild's own flag stays on, yet it must disappear along with the child above it.
    child->setVisible(false);
    expectPixels(draw(scene), {{{200, 480}, kBlack}, {{440, 480}, kGreen}});
}

TEST_F(RenderTest, TheFadeDarkensTheFrameHalfwayThroughAReplace) {
    useSurface(64, 96);
    auto sceneOf = [](Color4B c) {
        Scene* scene = Scene::create();
        Sprite* s = solidSprite(c, {640, 960});
        s->setPosition(320, 480);
        scene->addChild(s);
        return scene;
    };
    Director* director = Director::getInstance();
    director->runWithScene(sceneOf(kRed));
    // From here the director draws the frames as the harness steps, so the test reads the backend
    // directly instead of calling draw.
    harness.step();
    Vec2 mid{320, 480};
    expectPixels(*backend->readPixels(), {{mid, kRed}});
    // The first half of the 0.4 s darkens the old scene and the second half lights the new one. At
    // 0.1 s the black is half opaque, which leaves 255 / 2, about 128, of the red.
    director->replaceScene(sceneOf(kGreen), 0.4f);
    // 0.1 s in: the old scene half dark; 0.2 s: black; 0.3 s: the new one half lit; then all of it.
    harness.step(6);
    expectPixels(*backend->readPixels(), {{mid, {128, 0, 0, 255}}}, 3);
    harness.step(6);
    expectPixels(*backend->readPixels(), {{mid, kBlack}}, 3);
    harness.step(6);
    expectPixels(*backend->readPixels(), {{mid, {0, 128, 0, 255}}}, 3);
    // 25 steps in all are about 0.417 s, one step past the end, so rounding in the summed time
    // cannot leave the transition running.
    harness.step(7);
    EXPECT_FALSE(director->isInTransition());
    expectPixels(*backend->readPixels(), {{mid, kGreen}});
}

TEST_F(RenderTest, WithoutASceneTheFrameIsBlackAndStillCounts) {
    useSurface(64, 96);
    backend->beginFrame({640, 960});
    // Leaves white on the surface, so the black checked below has to come from the next frame and
    // not from a surface never drawn on.
    Renderer::instance().fillRect({0, 0, 640, 960}, {}, kWhite);
    backend->endFrame();
    // Read after the white frame, so that only the frame without a scene is counted.
    uint64_t before = Renderer::instance().framesDrawn();
    expectPixels(draw(nullptr), {{{320, 480}, kBlack}});
    EXPECT_EQ(Renderer::instance().framesDrawn(), before + 1);
}

struct ClipCase {
    const char* name;
    std::vector<Rect> clips;  // pushed in order, popped after the fill
    std::vector<PixelCheck> checks;
};

TEST_F(RenderTest, ClipsLimitDrawingAndNestedClipsIntersect) {
    // The nested clips share 200 to 300 on both axes, hence a box of 100 x 100. Disjoint clips
    // share nothing and must let nothing through, rather than lift the limit.
    const ClipCase cases[] = {
        {"one clip", {{100, 100, 200, 200}}, boxChecks({100, 100, 200, 200}, kWhite)},
        {"nested", {{100, 100, 200, 200}, {200, 200, 300, 300}}, boxChecks({200, 200, 100, 100}, kWhite)},
        {"disjoint", {{0, 0, 100, 100}, {300, 300, 100, 100}}, {{{50, 50}, kBlack}, {{350, 350}, kBlack}}},
    };
    useSurface(320, 480);
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one surface, so each relies on a new frame starting black: the nested
        // case expects black at (196, 250), which the first case painted white.
        backend->beginFrame({640, 960});
        for (const Rect& r : c.clips) backend->pushClip(r);
        Renderer::instance().fillRect({0, 0, 640, 960}, {}, kWhite);
        for (size_t i = 0; i < c.clips.size(); ++i) backend->popClip();
        backend->endFrame();
        expectPixels(*backend->readPixels(), c.checks);
    }
    // Popping restores the outer clip.
    backend->beginFrame({640, 960});
    backend->pushClip({0, 0, 320, 960});
    // x = 300 lies outside this inner clip but inside the outer one, so blue there shows that the
    // pop below brought back the outer limit of 320 and not the inner one.
    backend->pushClip({0, 0, 100, 100});
    backend->popClip();
    Renderer::instance().fillRect({0, 0, 640, 960}, {}, kBlue);
    backend->popClip();
    backend->endFrame();
    expectPixels(*backend->readPixels(), {{{300, 800}, kBlue}, {{340, 800}, kBlack}});
}

TEST_F(RenderTest, TexturesOutliveTheBackendThatUploadedThem) {
    // Holds the texture across both rounds. The second backend has to upload it afresh, as the
    // handle of the first is gone.
    RefPtr<Texture> texture(solidTexture(kBlue));
    for (int round = 0; round < 2; ++round) {
        useSurface(64, 96);
        backend->beginFrame({640, 960});
        Renderer::instance().drawQuad(texture.get(), {0, 0, 4, 4}, {0, 0, 640, 960}, {}, kWhite);
        backend->endFrame();
        expectPixels(*backend->readPixels(), {{{320, 480}, kBlue}});
        EXPECT_NE(texture->getBackendHandle(), nullptr);
        // The renderer must let go before the backend is destroyed on the next line, or it would
        // keep a dangling pointer.
        Renderer::instance().setBackend(nullptr);
        backend.reset();
        EXPECT_EQ(texture->getBackendHandle(), nullptr);
    }
    // And a texture dying first takes its upload with it.
    useSurface(64, 96);
    backend->beginFrame({640, 960});
    Renderer::instance().drawQuad(texture.get(), {0, 0, 4, 4}, {0, 0, 640, 960}, {}, kWhite);
    backend->endFrame();
    // Let go while the backend is still alive. The backend is destroyed later with the fixture and
    // must not touch an upload that is already gone.
    texture = nullptr;
}

TEST_F(RenderTest, ACaptureSavesTheSurfaceAsItIs) {
    useSurface(64, 96);
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(fourColourTexture());
    // 2 texels times 320 and 480 fill the design area, so each texel covers a quarter of the
    // surface, 32 x 48 pixels.
    s->setScaleX(320);
    s->setScaleY(480);
    s->setAnchorPoint({0, 0});
    scene->addChild(s);
    Director::getInstance()->runWithScene(scene);
    bool ok = false;
    std::string path;
    // The callback writes to locals by reference, so it has to run before the test ends. They are
    // read only after a frame, the wait for the workers and another frame.
    captureScreen([&](bool success, const std::string& full) { ok = success, path = full; }, "screen.png");
    harness.step();
    waitForCaptureWorkers();
    harness.step();
    ASSERT_TRUE(ok);
    auto bytes = FileUtils::instance().readBytes(path);
    ASSERT_TRUE(bytes.has_value());
    std::optional<Image> png = decodePng(*bytes);
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->width, 64);
    ASSERT_EQ(png->height, 96);
    // Channel by channel what the surface holds, read through its own pixel format, top row first.
    SDL_Surface* surface = backend->surface();
    int wrong = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 64; ++x) {
            // The pitch is in bytes and may include padding, so it is divided by 4 to step through
            // rows of 32-bit pixels.
            Uint32 raw = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
            Uint8 r, g, b;
            // Decodes through the surface's own format, so the comparison does not depend on its
            // channel order.
            SDL_GetRGB(raw, surface->format, &r, &g, &b);
            Color4B got = pixel(*png, x, y);
            wrong += got.r != r || got.g != g || got.b != b;
        }
    EXPECT_EQ(wrong, 0);
    // Fixed colours in two opposite corners, since the comparison above would also pass if surface
    // and file were blank or flipped alike.
    EXPECT_EQ(pixel(*png, 10, 10), kRed);
    EXPECT_EQ(pixel(*png, 54, 86), kWhite);
    if (wrong) dump(*png);
}

}  // namespace
}  // namespace tl
