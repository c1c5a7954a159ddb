// Particle systems: the generated effect files load with their textures found beside them, a burst
// starts and runs out, a stopped system empties after the particles' lifespan, an endless one keeps
// going, a seeded run repeats, keys a file leaves out take defaults, and broken or missing files give
// null and one line. Drawing is read back from a recording render backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

namespace tl {
namespace {

// The generated assets on the default path, plus a temp folder for hand-written files.
class ParticlesTest : public test::EngineFixture {
protected:
    // The base SetUp runs first because the steps after it use what the fixture prepares. The temp
    // folder joins the search path, so hand-written files load by bare name, and the fixed effects
    // seed gives each test the same births and lifetimes on every run.
    void SetUp() override {
        EngineFixture::SetUp();
        FileUtils::instance().setDefaultResourceRoot(TESSALOO_TEST_ASSETS);
        FileUtils::instance().addSearchPath(tmp.path());
        Random::effects().seed(7);
    }
    // Wraps the given keys in a complete plist, so a test states only the keys it is about. Tests
    // that need a malformed document call putText directly instead.
    void put(const std::string& name, const std::string& dictBody) {
        putText(name, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + dictBody + "</dict></plist>");
    }
    // A failed load returns null and leaves the scene untouched, so callers assert on the result
    // before using it. Being a child of the scene is what makes step() advance the system.
    ParticleSystem* onStage(const std::string& file) {
        ParticleSystem* ps = ParticleSystem::create(file);
        if (ps) scene->addChild(ps);
        return ps;
    }
    // Rounds up to whole frames at 60 a second. The small subtraction absorbs float error: 0.15f
    // widened to double gives about 9.0000004 frames, which would otherwise round up to 10 instead
    // of 9.
    static int framesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-6)); }
};

TEST_F(ParticlesTest, TheGeneratedFilesLoadWithTheirTexturesFromBesideThem) {
    // The expected values for one file. A duration of -1 means emission has no end.
    struct Case {
        const char* file;
        int maxParticles;
        float duration, emissionRate;
        const char* texture;
    };
    for (const Case& c : {Case{"particles/explosion.plist", 90, 0.15f, 600, "particles/star.png"},
                          Case{"particles/tinyExp.plist", 36, -1, 60, "particles/spark.png"}}) {
        SCOPED_TRACE(c.file);
        // The system is not added to the scene and no frame is stepped, so the particle count
        // below is still zero.
        ParticleSystem* ps = ParticleSystem::create(c.file);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->getFile(), c.file);
        EXPECT_EQ(ps->getTotalParticles(), c.maxParticles);
        EXPECT_FLOAT_EQ(ps->getDuration(), c.duration);
        EXPECT_FLOAT_EQ(ps->getEmissionRate(), c.emissionRate);
        EXPECT_EQ(ps->getBlendMode(), BlendMode::Alpha);
        ASSERT_NE(ps->getTexture(), nullptr);
        // The texture's name carries the folder of the plist, which shows it was looked up beside
        // that file and not at the resource root.
        EXPECT_EQ(ps->getTexture()->getFile(), c.texture);
        EXPECT_TRUE(ps->isActive());
        EXPECT_EQ(ps->getParticleCount(), 0u) << "nothing is emitted before the first step";
    }
    const ParticleConfig& c = ParticleSystem::create("particles/explosion.plist")->getConfig();
    EXPECT_EQ(c.gravity, Vec2(0, -380));
    EXPECT_FLOAT_EQ(c.speed, 330);
    EXPECT_FLOAT_EQ(c.radialAccel, -90);
    EXPECT_FLOAT_EQ(c.startColor.b, 0.55f);
    EXPECT_FLOAT_EQ(c.finishSize, 14);
    EXPECT_FLOAT_EQ(c.rotationEnd, 360);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ParticlesTest, ABurstStartsStopsAtItsDurationAndEmptiesAfterTheLifespan) {
    ParticleSystem* ps = onStage("particles/explosion.plist");
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(true);
    // Auto-remove makes the scene drop its child when the burst is over. This extra reference
    // keeps the system alive so that its count and parent can still be read afterwards.
    RefPtr<ParticleSystem> keep(ps);
    step(1);
    EXPECT_EQ(ps->getParticleCount(), 10u) << "600 a second, one frame";
    // Eight more frames make nine in all, and nine times 10 births is 90, exactly maxParticles.
    step(framesFor(0.15) - 1);
    EXPECT_EQ(ps->getParticleCount(), 90u) << "the burst fills the system";
    // The tenth frame passes the 0.15 s duration. It adds no births, and no particle is old enough
    // to die yet, so the count stays at 90.
    step(1);
    EXPECT_FALSE(ps->isActive()) << "stopped once its 0.15 s are up";
    EXPECT_EQ(ps->getParticleCount(), 90u) << "the live ones carry on";
    float longest = 0;
    // timeToLive is the time a particle has left, not its age, so the largest one tells how many
    // more frames the system needs to empty.
    for (const auto& p : ps->getParticles()) longest = std::max(longest, p.timeToLive);
    EXPECT_LE(longest, 1.1f + 0.35f) << "no life beyond lifespan + variance";
    // Stops one frame short of the longest remaining life. The single step after it must both kill
    // the last particle and detach the system.
    step(framesFor(longest) - 1);
    EXPECT_GT(ps->getParticleCount(), 0u) << "the longest life is not over yet";
    EXPECT_EQ(ps->getParent(), scene);
    step(1);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), nullptr) << "removed itself once finished";
}

TEST_F(ParticlesTest, StoppedEmptiesAfterTheLifespanEndlessKeepsGoingAndResetStartsOver) {
    ParticleSystem* ps = onStage("particles/tinyExp.plist");
    ASSERT_NE(ps, nullptr);
    // Ten seconds is 600 frames, many lifetimes over, so births and deaths have long since
    // balanced out.
    step(framesFor(10));
    EXPECT_TRUE(ps->isActive());
    // 60 a second living 0.55 +- 0.2 s: about 33 in the air, never more than 36.
    EXPECT_GE(ps->getParticleCount(), 20u);
    EXPECT_LE(ps->getParticleCount(), 36u);

    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    const size_t before = ps->getParticleCount();
    step(1);
    EXPECT_LE(ps->getParticleCount(), before) << "no new particles once stopped";
    // 0.75 s is the longest possible life, 0.55 + 0.2, so even a particle born just before the
    // stop is gone by now.
    step(framesFor(0.75));
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), scene) << "stays without auto-remove";

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    // At 60 births a second one frame yields one particle, so a count of 1 shows that nothing was
    // carried over from before the reset.
    step(1);
    EXPECT_EQ(ps->getParticleCount(), 1u);

    ps->setDuration(0.5f);
    ps->resetSystem();
    // Half a second is 30 frames, and the extra one carries the clock past the duration.
    step(framesFor(0.5) + 1);
    EXPECT_FALSE(ps->isActive()) << "a duration set in code ends emission too";
}

TEST_F(ParticlesTest, ASeededRunRepeats) {
    auto run = [this] {
        // Seeding comes before creation, so every effects draw the system makes falls inside the
        // repeated sequence.
        Random::effects().seed(42);
        ParticleSystem* ps = onStage("particles/explosion.plist");
        step(20);
        std::vector<std::pair<float, float>> where;
        for (const auto& p : ps->getParticles()) where.emplace_back(p.pos.x, p.pos.y);
        // Takes the first system off the stage before the second run. Left there, it would keep
        // stepping, and anything it drew from the shared generator would shift the second run's
        // numbers.
        ps->removeFromParent();
        return where;
    };
    const auto first = run();
    // Two empty lists would compare equal, so the run must have produced particles for the
    // comparison to mean anything.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(), first);
}

// However many frames a window draws, and so however much the sparkles draw, the game's own choices
// (the stars of a level) come out the same.
TEST_F(ParticlesTest, ParticlesLeaveTheGamesRandomChoicesAlone) {
    Random::instance().seed(5);
    // Records the first number after the seed. Seeding again rewinds the generator, so the same
    // number must come out at the end if the particles drew nothing from it.
    const uint64_t untouched = Random::instance().next();
    Random::instance().seed(5);
    ParticleSystem* ps = onStage("particles/explosion.plist");
    step(30);
    // Guards against passing for the wrong reason: particles must really have been born during
    // those frames.
    ASSERT_FALSE(ps->getParticles().empty());
    EXPECT_EQ(Random::instance().next(), untouched);
}

TEST_F(ParticlesTest, AnAbsurdRateOfParticlesThatDieAtBirthStillEndsTheFrame) {
    // With a lifespan of zero the live count never builds up to the maximum, so emission cannot
    // rely on a full system to end its loop.
    put("endless.plist", "<key>maxParticles</key><real>1e30</real><key>emissionRate</key><real>1e30</real>"
                         "<key>particleLifespan</key><real>0</real>");
    ParticleSystem* ps = onStage("endless.plist");
    ASSERT_NE(ps, nullptr);
    step(2);  // returns: births in a frame are bounded by what the system holds
    EXPECT_TRUE(ps->isActive());
    EXPECT_LE(ps->getParticleCount(), static_cast<size_t>(ps->getConfig().maxParticles));
}

TEST_F(ParticlesTest, KeysLeftOutTakeDefaults) {
    // The unknown key "future" must be skipped without a log line, as the empty `lines` at the end
    // confirms.
    put("bare.plist", "<key>maxParticles</key><integer>5</integer><key>future</key><string>x</string>");
    ParticleSystem* ps = onStage("bare.plist");
    ASSERT_NE(ps, nullptr);
    const ParticleConfig& c = ps->getConfig();
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
    EXPECT_FLOAT_EQ(ps->getDuration(), -1);
    EXPECT_FLOAT_EQ(c.lifespan, 1);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 5) << "maxParticles / particleLifespan";
    EXPECT_EQ(ps->getBlendMode(), BlendMode::Alpha);
    EXPECT_EQ(ps->getTexture(), nullptr);
    step(framesFor(3));
    EXPECT_TRUE(ps->isActive());
    // Five births a second, each living one second, keep about five alive. Four is allowed because
    // a death and the birth that replaces it may fall in different frames.
    EXPECT_GE(ps->getParticleCount(), 4u);
    EXPECT_LE(ps->getParticleCount(), 5u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ParticlesTest, BrokenOrMissingFilesGiveNullAndOneLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* line;
    };
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // The cases fail at successive stages: parsing, finding the dict, reading a number, the type
    // of the element and the range of the value. The angle case is refused although its text reads
    // as a number, because it sits in a string element.
    const Case cases[] = {
        {"junk.plist", "this is <not xml", "media: bad particles: junk.plist: not XML"},
        {"nodict.plist", head + "<array/></plist>", "media: bad particles: nodict.plist: no dict"},
        {"word.plist", head + "<dict><key>speed</key><real>fast</real></dict></plist>",
         "media: bad particles: word.plist: speed is not a number"},
        {"text.plist", head + "<dict><key>angle</key><string>90</string></dict></plist>",
         "media: bad particles: text.plist: angle is not a number"},
        {"empty.plist", head + "<dict><key>maxParticles</key><integer>0</integer></dict></plist>",
         "media: bad particles: empty.plist: maxParticles must be at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putText(c.name, c.text);
        lines.clear();
        EXPECT_EQ(ParticleSystem::create(c.name), nullptr);
        // Comparing the whole list also catches a second line, not just a wrong one.
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
    lines.clear();
    EXPECT_EQ(ParticleSystem::create("particles/nope.plist"), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"media: missing asset: particles/nope.plist"});
}

TEST_F(ParticlesTest, EachParticleIsDrawnAsAQuadOfItsSizeWithTheFilesBlend) {
    // At 600 a second the first frame offers 10 births, so the limit of 8 is reached at once. A
    // finish size of -1 keeps the start size, which is why every quad is still 20 wide, and equal
    // start and finish alpha rules out fading.
    put("glow.plist",
        "<key>maxParticles</key><integer>8</integer><key>emissionRate</key><real>600</real>"
        "<key>startParticleSize</key><real>20</real><key>finishParticleSize</key><real>-1</real>"
        "<key>rotationStart</key><real>30</real><key>rotationEnd</key><real>30</real>"
        "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
        "<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>1</real>");
    test::RecordingBackend backend;
    Renderer::instance().setBackend(&backend);
    ParticleSystem* ps = onStage("glow.plist");
    ASSERT_NE(ps, nullptr);
    ps->setPosition(300, 400);
    step(2);
    ASSERT_EQ(ps->getParticleCount(), 8u);
    // One draw per particle, and only those of the last frame, although two frames were stepped.
    ASSERT_EQ(backend.draws.size(), 8u);
    for (size_t i = 0; i < backend.draws.size(); ++i) {
        const auto& d = backend.draws[i];
        ASSERT_EQ(d.vertices.size(), 6u);
        EXPECT_EQ(d.blend, BlendMode::Additive);
        EXPECT_EQ(d.texture, nullptr) << "no texture named: plain squares";
        // A square of side 20 turned 30 degrees, centred on the particle in world space.
        const Vec2 a = d.vertices[0].position, b = d.vertices[1].position;
        EXPECT_NEAR(a.distance(b), 20, 1e-3);
        // The rotation is clockwise while atan2 measures counter-clockwise, so 30 degrees in the
        // file reads back as -30.
        EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x) * 180 / 3.14159265f, -30, 1e-2) << "clockwise";
        // Vertices 1 and 2 are opposite corners of the square, so their midpoint is its centre.
        const Vec2 centre = (d.vertices[1].position + d.vertices[2].position) * 0.5f;
        // Particle positions are relative to the system, so its own position is added. Draws are
        // expected in the same order as getParticles().
        const Vec2 expected = ps->getParticles()[i].pos + Vec2{300, 400};
        EXPECT_NEAR(centre.x, expected.x, 1e-3);
        EXPECT_NEAR(centre.y, expected.y, 1e-3);
        EXPECT_EQ(d.vertices[0].color.a, 255);
    }
}

TEST_F(ParticlesTest, RadiusModeSpiralsInFromTheMaximumRadius) {
    put("swirl.plist",
        "<key>emitterType</key><integer>1</integer><key>maxParticles</key><integer>10</integer>"
        "<key>emissionRate</key><real>10</real><key>particleLifespan</key><real>2</real>"
        "<key>maxRadius</key><real>100</real><key>minRadius</key><real>0</real>"
        "<key>rotatePerSecond</key><real>90</real>");
    ParticleSystem* ps = onStage("swirl.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getConfig().mode, ParticleConfig::Mode::Radius);
    // In 1.5 s the rate allows 15 births, but the limit of 10 holds and nobody has reached the
    // two-second life, so all 10 are present at different ages.
    step(framesFor(1.5));
    ASSERT_GE(ps->getParticleCount(), 10u);
    for (const auto& p : ps->getParticles()) {
        // From radius 100 down to 0 over its two-second life, turning 90 degrees a second from 90.
        const float age = 2 - p.timeToLive;
        const float radius = 100 * p.timeToLive / 2;
        const float angle = (90 + 90 * age) * 3.14159265f / 180;
        // The signs are negative because a particle sits opposite its angle: at birth, at 90
        // degrees and radius 100, it is at (0, -100).
        EXPECT_NEAR(p.pos.x, -std::cos(angle) * radius, 0.05);
        EXPECT_NEAR(p.pos.y, -std::sin(angle) * radius, 0.05);
    }
}

}  // namespace
}  // namespace tl
