// The progress bar: the percentage is clamped and driven by the progress actions; a bar draws only the
// uncovered part of its image, cut in the texture rather than scaled; a radial bar draws the fan that
// the percentage has swept. What is drawn is read back from a recording render backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/core/Scene.h"
#include "engine/media/Image.h"
#include "engine/media/Texture.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"
#include "support/NamedCase.h"

namespace tl {
namespace {

Texture* makeTexture(int w, int h) {
    Image image{w, h, PixelBuffer(static_cast<size_t>(w) * h * 4, 0xff)};
    return Texture::create(std::move(image), "bar.png");
}

// Area of a triangle list, and the box around it.
float area(const std::vector<Vertex>& v) {
    float sum = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

Rect bounds(const std::vector<Vertex>& v, bool uv = false) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& p : v) {
        const Vec2 q = uv ? Vec2{p.u, p.v} : p.position;
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void expectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

// A 200 x 20 image (a bar) or a 100 x 100 one (a dial) placed with its lower-left corner at (100, 50).
class ProgressTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Renderer::instance().setBackend(&backend);
    }
    ProgressBar* bar(int w, int h) {
        texture = makeTexture(w, h);
        ProgressBar* b = ProgressBar::create(Sprite::createWithTexture(texture));
        b->setAnchorPoint({0, 0});
        b->setPosition(100, 50);
        scene->addChild(b);
        return b;
    }
    // What the bar drew in the last frame: its one draw call.
    const std::vector<Vertex>& drawn() {
        static const std::vector<Vertex> none;
        if (backend.draws.size() != 1) {
            ADD_FAILURE() << backend.draws.size() << " draws";
            return none;
        }
        EXPECT_EQ(backend.draws[0].texture, texture);
        return backend.draws[0].vertices;
    }

    test::RecordingBackend backend;
    Texture* texture = nullptr;
};

TEST_F(ProgressTest, PercentageIsClampedAndDrivenByTheProgressActions) {
    ProgressBar* b = bar(200, 20);
    EXPECT_EQ(ProgressBar::create(nullptr), nullptr);
    EXPECT_EQ(b->getContentSize(), Size(200, 20));
    for (auto [set, kept] : {std::pair{-5.0f, 0.0f}, {30.0f, 30.0f}, {140.0f, 100.0f}}) {
        b->setPercentage(set);
        EXPECT_EQ(b->getPercentage(), kept) << set;
    }
    b->setPercentage(20);
    b->runAction(ProgressTo::create(1, 80));
    step(30);
    EXPECT_NEAR(b->getPercentage(), 50, 0.5);
    step(30);
    EXPECT_FLOAT_EQ(b->getPercentage(), 80);
    b->runAction(ProgressFromTo::create(0.5f, 0, 200));
    step(30);
    EXPECT_FLOAT_EQ(b->getPercentage(), 100) << "clamped at the end of the action too";
}

using test::PrintTo;

struct BarCase {
    const char* name;
    Vec2 midpoint, rate;
    Rect texRect;  // texture pixels, top-left origin
    Rect quad;     // node space
};

class ProgressBarCutTest : public ProgressTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProgressBarCutTest, AtThirtyPercentOnlyTheUncoveredPartIsDrawn) {
    const BarCase& c = GetParam();
    ProgressBar* b = bar(200, 20);
    b->setType(ProgressBar::Type::Bar);
    b->setMidpoint(c.midpoint);
    b->setBarChangeRate(c.rate);
    b->setPercentage(30);
    expectRect(b->barPiece().texRect, c.texRect);
    expectRect(b->barPiece().quad, c.quad);

    step(1);
    const std::vector<Vertex>& v = drawn();
    ASSERT_EQ(v.size(), 6u);
    // Same size in the texture as on screen: cut, not scaled.
    expectRect(bounds(v), {100 + c.quad.minX(), 50 + c.quad.minY(), c.quad.size.width, c.quad.size.height});
    expectRect(bounds(v, true), {c.texRect.minX() / 200, c.texRect.minY() / 20, c.texRect.size.width / 200,
                                 c.texRect.size.height / 20});

    b->setPercentage(0);
    step(1);
    EXPECT_TRUE(backend.draws.empty()) << "an empty bar draws nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Progress, ProgressBarCutTest,
    ::testing::Values(BarCase{"FromTheLeft", {0, 0.5f}, {1, 0}, {0, 0, 60, 20}, {0, 0, 60, 20}},
                      BarCase{"FromTheRight", {1, 0.5f}, {1, 0}, {140, 0, 60, 20}, {140, 0, 60, 20}},
                      BarCase{"FromTheMiddle", {0.5f, 0.5f}, {1, 0}, {70, 0, 60, 20}, {70, 0, 60, 20}},
                      // The bottom of the image is the end of the texture's rows.
                      BarCase{"FromTheBottom", {0.5f, 0}, {0, 1}, {0, 14, 200, 6}, {0, 0, 200, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, RadialDrawsTheSweptFanClockwiseFromTwelve) {
    ProgressBar* b = bar(100, 100);
    EXPECT_EQ(b->getType(), ProgressBar::Type::Radial);
    struct Case {
        float percent;
        bool reverse;
        Rect box;  // around what is drawn, world space
    };
    const Case cases[] = {
        {12.5f, false, {150, 100, 50, 50}},  {25, false, {150, 100, 50, 50}},
        {25, true, {100, 100, 50, 50}},      {50, false, {150, 50, 50, 100}},
        {62.5f, false, {100, 50, 100, 100}}, {100, false, {100, 50, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << (c.reverse ? " reversed" : ""));
        b->setPercentage(c.percent);
        b->setReverseDirection(c.reverse);
        step(1);
        const std::vector<Vertex>& v = drawn();
        EXPECT_NEAR(area(v), 100 * 100 * c.percent / 100, 1.0f);
        expectRect(bounds(v), c.box, 0.01f);
        // The image is pinned where it is: each vertex samples the texture at its own spot.
        for (const Vertex& p : v) {
            EXPECT_NEAR(p.u, (p.position.x - 100) / 100, 1e-4);
            EXPECT_NEAR(p.v, 1 - (p.position.y - 50) / 100, 1e-4);
        }
    }
}

}  // namespace
}  // namespace tl
