// The park, step by step from one table: for every step, when it comes (to the frame), the sound it
// starts or stops, the clip it plays, what shows and hides, where the hand stands, what is offered
// next and where things move. Besides: where everything stands when the park opens, the two idle
// loops, the eyes, taps out of turn, the flower basket let go short of the prince (back to the tray
// and taken again), the prince taking it on the move that touches him, the swing's creak ending the
// birdsong for good, home's own sound, and the photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "activities/GamePlayScenePark.h"
#include "common/Screens.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"
#include "support/SnapBackend.h"

using namespace tl;
using test::centreOf;
using Screen = GamePlayScenePark;

namespace {

// Expected on the player's taps and on taking the basket, and from the home button too. Handing
// over the basket sounds kDone instead, as does the end of the ring ceremony.
constexpr const char* kTapSound = "sounds/parkitemsel.mp3";
constexpr const char* kDone = "sounds/completion.mp3";
// A basket centred here must not touch the prince's drop target. If it did, the move itself would
// hand it over and the way back to the tray would never be tested.
constexpr Vec2 kFarFromThePrince{500, 400};
constexpr Vec2 kTray{346.63f, 83.47f};  // where the flower basket waits
constexpr Vec2 kPopupUp{48.48f, 996.25f};
constexpr Vec2 kPopupDown{35.5f, 291.74f};

// The park's parts, as the table names them.
enum class P {
    // A part added here also needs a case in node() and a place in SetUp()'s list. Failure
    // messages print the part as its number in this order, so Hand reads as 0 and Swing as 1.
    Hand, Swing, IceCream, Basket, Box, Rose, RoseInHand, Boy, ProposingBoy, RingCeremony, BoyPopup,
    GirlPopup, Book, Camera, BoyLine1, BoyLine2, BoyLine3, GirlLine, PhotoFrame, Burst, Sparkle, Root,
};
// The timelines.
enum class T { Root, Ring, BoyPopup, GirlPopup, Book, Girl, Boy };
// What the player does.
enum class Do { Wait, TapSwing, TapIceCream, TakeBasket, GiveBasket, TapRose, TapBox, TapRingBox };
// A step waiting for its tap.
enum class Arm { None, Swing, IceCream, Basket, Rose, Box, RingBox };

// The step must raise the number of starts of this path by exactly one, and the newest start must
// have this loop flag.
struct Sound {
    const char* path;
    bool loops;
};
// A clip starts (once or looped); or, with no name, the timeline stops (rewound to frame 0 or not).
struct Clip {
    // The flags matter on different sides of the name: `loops` is read for a clip that starts,
    // `rewound` for a timeline that stops. Leaving `rewound` false does not demand that the frame
    // stays where it was; the frame is then simply not checked.
    T on;
    const char* name;
    bool loops = false;
    bool rewound = false;
};
// Percent may be used only with the four text lines, because measure() casts the part to a
// ProgressBar without asking.
enum class Prop { Position, Scale, Percent };
// The part gets there `seconds` after the step (0: at once).
struct Reach {
    // With zero seconds the part must be away from the value a frame before the step and on it
    // afterwards. With a longer time the start is not checked, but the arrival is, one frame to
    // either side of its end.
    P part;
    Prop prop;
    Vec2 value;  // a scale or a percentage in x
    double seconds = 0;
};

// The table fills this with designated initializers, which C++ accepts only in the order of
// declaration. Moving a field here means moving it in the rows too. A field left out of a row
// means that the step is not checked for it.
struct Step {
    const char* name;
    // For a step that comes by itself this is exact. For the player's it is the earliest moment:
    // walk() acts later if measuring a pulse has already carried the frames past it.
    double at;            // seconds after the last thing the player did (after the park opened, at first)
    Do input = Do::Wait;  // what the player does then; Wait: the step comes by itself
    std::vector<Sound> sounds = {};
    // Effects are compared by id, so a sound that the same step starts may go on playing.
    bool silence = false;  // every effect sounding until then stops
    std::vector<Clip> clips = {};
    std::vector<P> shows = {}, hides = {};
    // The x must match closely, while the y may be up to 5 points off because of the bobbing. A
    // new place therefore needs an x different from the last one, or walk() cannot see that the
    // hand has moved.
    std::optional<Vec2> hand = std::nullopt;  // where the hand now stands (it bobs 5 points)
    Arm arms = Arm::None;                     // offered next; an item pulses
    std::optional<P> still = std::nullopt;    // the item's pulse stops, back at scale 1
    // The burst has to be inactive just before the step, so two steps with a burst must lie far
    // enough apart for the first to have ended. The book and the camera are two seconds apart.
    bool burst = false;
    std::vector<Reach> reaches = {};
    std::optional<P> shakes = std::nullopt;  // starts shaking for good
};

// clang-format off
const Step kSteps[] = {
    {.name = "the swing is offered", .at = 1, .shows = {P::Hand}, .arms = Arm::Swing},
    {.name = "she swings", .at = 1, .input = Do::TapSwing, .sounds = {{kTapSound, false}},
     .clips = {{T::Root, "GirlJholaa"}}, .hides = {P::Hand}, .hand = Vec2{39.31f, 509.41f}},
    {.name = "the swing creaks", .at = 0.3, .sounds = {{"sounds/swing-move.mp3", true}}},
    {.name = "the creak and the birdsong stop", .at = 8.3, .silence = true},
    {.name = "the ice cream is offered", .at = 11, .arms = Arm::IceCream, .burst = true},
    {.name = "she eats it", .at = 0, .input = Do::TapIceCream,
     .sounds = {{kTapSound, false}, {"sounds/ice-cream-eating.mp3", true}},
     .clips = {{T::Root, "EatingIceCream"}}, .still = P::IceCream},
    {.name = "the eating stops", .at = 1, .silence = true},
    {.name = "the basket is offered", .at = 2.5, .arms = Arm::Basket, .burst = true},
    {.name = "the basket is taken", .at = 0, .input = Do::TakeBasket, .sounds = {{kTapSound, false}},
     .shows = {P::Hand}, .still = P::Basket},
    {.name = "the prince takes it", .at = 0, .input = Do::GiveBasket, .sounds = {{kDone, false}},
     .shows = {P::ProposingBoy, P::Rose}, .hides = {P::Basket, P::Boy, P::Hand}, .hand = Vec2{238.98f, 611.39f}},
    {.name = "his popup comes down", .at = 1, .burst = true, .reaches = {{P::BoyPopup, Prop::Position, kPopupDown, 1}}},
    {.name = "he speaks", .at = 2, .sounds = {{"sounds/parkboypopp.mp3", false}},
     .clips = {{T::BoyPopup, "lipsAnimation", true}}, .reaches = {{P::BoyLine1, Prop::Percent, {100, 0}, 2}}},
    {.name = "his popup goes up", .at = 4.5, .clips = {{T::BoyPopup, nullptr, false, true}},
     .reaches = {{P::BoyPopup, Prop::Position, kPopupUp, 2}}},
    {.name = "her popup comes down", .at = 6.5,
     .reaches = {{P::BoyLine1, Prop::Percent, {0, 0}}, {P::GirlPopup, Prop::Position, kPopupDown, 1}}},
    {.name = "she answers", .at = 7.5, .sounds = {{"sounds/parkyes.mp3", false}},
     .clips = {{T::GirlPopup, "lipAnimation", true}}, .reaches = {{P::GirlLine, Prop::Percent, {100, 0}, 2}}},
    {.name = "her popup goes up", .at = 10, .clips = {{T::GirlPopup, nullptr, false, true}},
     .reaches = {{P::GirlPopup, Prop::Position, kPopupUp, 2}}},
    {.name = "the rose is offered", .at = 12, .shows = {P::Hand}, .arms = Arm::Rose},
    {.name = "she takes the rose", .at = 0, .input = Do::TapRose, .sounds = {{kTapSound, false}},
     .shows = {P::RoseInHand}, .hides = {P::Rose, P::Hand}},
    {.name = "the prince stands up", .at = 0.5, .shows = {P::Boy}, .hides = {P::ProposingBoy}},
    {.name = "the little box is offered", .at = 1.5, .arms = Arm::Box, .burst = true},
    {.name = "the ring ceremony", .at = 0, .input = Do::TapBox, .sounds = {{kTapSound, false}},
     .shows = {P::RingCeremony}, .still = P::Box},
    {.name = "the ring box is offered", .at = 1, .clips = {{T::Ring, "AnimateBox", true}}, .arms = Arm::RingBox},
    {.name = "the ring box is opened", .at = 3, .input = Do::TapRingBox, .sounds = {{kTapSound, false}},
     .clips = {{T::Ring, nullptr, false, true}}},
    {.name = "the ring comes out", .at = 0.5, .clips = {{T::Ring, "MoveRing"}}},
    {.name = "the ceremony shrinks away", .at = 3.5, .sounds = {{kDone, false}},
     .reaches = {{P::RingCeremony, Prop::Scale, {0, 0}, 1}}},
    {.name = "his popup comes down again", .at = 4.5, .burst = true,
     .reaches = {{P::BoyPopup, Prop::Position, kPopupDown, 1}}},
    {.name = "he proposes", .at = 5.5, .sounds = {{"sounds/parkpopup2.mp3", false}},
     .clips = {{T::BoyPopup, "lipsAnimation", true}},
     .reaches = {{P::BoyLine2, Prop::Percent, {100, 0}, 2.1}, {P::BoyLine3, Prop::Percent, {100, 0}, 4.5}}},
    {.name = "his popup goes up for good", .at = 10.5, .clips = {{T::BoyPopup, nullptr}},
     .reaches = {{P::BoyPopup, Prop::Position, kPopupUp, 2}}},
    {.name = "the book", .at = 12.5, .sounds = {{"sounds/parkat-last.mp3", false}},
     .clips = {{T::Book, "BookComplete"}}, .burst = true, .reaches = {{P::Book, Prop::Scale, {1, 0}}}},
    {.name = "the camera asks for a photo", .at = 14.5, .burst = true, .reaches = {{P::Book, Prop::Scale, {0, 0}}},
     .shakes = P::Camera},
};
// clang-format on

bool plays(Timeline* timeline, const std::string& clip) {
    // That the timeline runs does not say which clip it runs, so the current frame must also lie
    // within the named clip, both ends included. An unknown name or a null timeline gives false
    // rather than a crash.
    if (!timeline || !timeline->isPlaying()) return false;
    const Timeline::Animation* range = timeline->findAnimation(clip);
    return range && timeline->getCurrentFrame() >= range->start && timeline->getCurrentFrame() <= range->end;
}

// The fixture keeps its own count of frames beside the harness. runTo() advances it and runs the
// checks in `due` as their frames come, act() touches the screen and tells when, and walk() drives
// both from the table. Tests that call h.advance() or h.at() directly leave the count behind, so
// they must set `frame` again before using runTo() or pulseRange().
class ParkTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(screens::create(ScreenId::GamePlayScenePark));
        scene = h.runningLayer<Screen>();
        ASSERT_NE(scene, nullptr);
        // Frame 0 stands for the moment the park was built, which walk() takes as the start of its
        // first clock, so the count is already at 1 here.
        frame = 1;
        // Asserting these once lets the rest of the fixture use node() without null checks: after
        // a fatal failure in SetUp() googletest does not run the test body.
        for (P p : {P::Hand, P::Swing, P::IceCream, P::Basket, P::Box, P::Rose, P::RoseInHand, P::Boy,
                    P::ProposingBoy, P::RingCeremony, P::BoyPopup, P::GirlPopup, P::Book, P::Camera, P::BoyLine1,
                    P::BoyLine2, P::BoyLine3, P::GirlLine, P::PhotoFrame, P::Burst, P::Sparkle, P::Root})
            ASSERT_NE(node(p), nullptr) << static_cast<int>(p);
        ASSERT_NE(scene->getDropTarget(), nullptr);
        // The drop target and the ring box have no entry in P because they serve only as places to
        // touch, so they are checked apart from the list.
        ASSERT_NE(scene->getRingBox(), nullptr);
        // Held here: the prince's popup lets go of its lips' timeline at the end.
        for (T t : {T::Root, T::Ring, T::BoyPopup, T::GirlPopup, T::Book, T::Girl, T::Boy}) {
            Timeline* timeline = t == T::Root        ? scene->getRootTimeline()
                                 : t == T::Ring      ? scene->getRingTimeline()
                                 : t == T::BoyPopup  ? scene->getBoyPopupTimeline()
                                 : t == T::GirlPopup ? scene->getGirlPopupTimeline()
                                 : t == T::Book      ? scene->getBookTimeline()
                                 : t == T::Girl      ? scene->getGirlTimeline()
                                                     : scene->getBoyTimeline();
            ASSERT_NE(timeline, nullptr) << static_cast<int>(t);
            // The slot is the enum's own number, so `timelines` must have as many places as T has
            // members.
            timelines[static_cast<int>(t)] = timeline;
        }
    }
    // The workers are waited for before the backend is detached. It is a member of this fixture,
    // so the renderer must let go of it before the fixture is destroyed. The log counts then make
    // every test here fail on a missing file or clip, whatever else it checks.
    void TearDown() override {
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
        EXPECT_EQ(h.countLog("missing asset"), 0u);
        EXPECT_EQ(h.countLog("bad image"), 0u);
        EXPECT_EQ(h.countLog("no animation"), 0u) << "a clip the park's files do not have";
    }

    Node* node(P p) const {
        // There is no default case, so a compiler can warn about a part that was added to P but
        // not here. The scene numbers its items from 1: ice cream, basket, box.
        switch (p) {
            case P::Hand: return scene->getPointerHand();
            case P::Swing: return scene->getSwing();
            case P::IceCream: return scene->getItem(1);
            case P::Basket: return scene->getItem(2);
            case P::Box: return scene->getItem(3);
            case P::Rose: return scene->getFlower();
            case P::RoseInHand: return scene->getFlowerInHand();
            case P::Boy: return scene->getBoy();
            case P::ProposingBoy: return scene->getProposingBoy();
            case P::RingCeremony: return scene->getRingCeremony();
            case P::BoyPopup: return scene->getBoyPopup();
            case P::GirlPopup: return scene->getGirlPopup();
            case P::Book: return scene->getBook();
            case P::Camera: return scene->getCameraItem();
            case P::BoyLine1: return scene->getBoyLine(1);
            case P::BoyLine2: return scene->getBoyLine(2);
            case P::BoyLine3: return scene->getBoyLine(3);
            case P::GirlLine: return scene->getGirlLine();
            case P::PhotoFrame: return scene->getPhotoFrame();
            case P::Burst: return scene->getBurst();
            case P::Sparkle: return scene->getFingerSparkle();
            case P::Root: return scene->getSceneRoot();
        }
        return nullptr;
    }
    Timeline* timeline(T t) const { return timelines[static_cast<int>(t)].get(); }
    // This asks the scene for its own flag and does not look at the pulse or the hand, which
    // walk() checks separately.
    bool armed(Arm a) const {
        switch (a) {
            case Arm::None: return false;
            case Arm::Swing: return scene->isSwingArmed();
            case Arm::IceCream: return scene->isIceCreamArmed();
            case Arm::Basket: return scene->isItem2Armed();
            case Arm::Rose: return scene->isFlowerArmed();
            case Arm::Box: return scene->isItem3Armed();
            case Arm::RingBox: return scene->isRingBoxArmed();
        }
        return false;
    }
    // These three are the items that pulse while they are offered. The swing, the rose and the
    // ring box give nothing, and walk() then leaves out the pulse checks.
    static std::optional<P> itemOf(Arm a) {
        if (a == Arm::IceCream) return P::IceCream;
        if (a == Arm::Basket) return P::Basket;
        if (a == Arm::Box) return P::Box;
        return std::nullopt;
    }
    // Any running action counts, whatever it does. Whether it really is a pulse between 1 and 1.1
    // is for pulseRange() to show.
    bool pulsing(P item) const { return node(item)->getNumberOfRunningActions() > 0; }
    // The ring box lies inside the ceremony, which has its own place and a scale of 0.8, so its
    // rectangle is asked of the scene by way of the ceremony. It is worked out anew for each tap,
    // as the ceremony's scale changes later.
    Vec2 ringBoxTap() const {
        const Rect box = scene->getChildRect(scene->getRingCeremony(), scene->getRingBox());
        return {box.midX(), box.midY()};
    }
    // Ids are collected rather than paths, so a sound that stops and a new start of the same file
    // are not taken for one. The set is a copy and stays as it was when the effects change.
    std::set<unsigned> sounding() {
        std::set<unsigned> ids;
        for (const auto& [id, effect] : h.audio().playingEffects()) ids.insert(id);
        return ids;
    }
    // The last start of the effect loops (or not); false when it never started.
    bool lastStartLoops(const std::string& path) {
        // Later events overwrite earlier ones, so the newest start decides. As false also means
        // never started, walk() checks the number of starts as well.
        bool loops = false;
        for (const auto& event : h.audio().events())
            if (event.kind == RecordingAudio::Kind::EffectPlay && event.path.ends_with(path)) loops = event.loop;
        return loops;
    }
    // The result is how far the part still is from its goal, 0 when it is there. A popup still up,
    // measured against its lower place, gives about 704.6 points, and callers take anything under
    // 0.01 as arrived.
    float measure(const Reach& r) const {
        Node* n = node(r.part);
        switch (r.prop) {
            case Prop::Position: return n->getPosition().distance(r.value);
            case Prop::Scale: return std::abs(n->getScale() - r.value.x);
            case Prop::Percent: return std::abs(static_cast<ProgressBar*>(n)->getPercentage() - r.value.x);
        }
        return 0;
    }

    // Frames run one at a time, with the checks due on the way.
    void runTo(int until) {
        // When `until` is already reached, nothing runs and the count never goes back. Callers
        // rely on this when they ask for a frame that a pulse measurement has passed.
        while (frame < until) {
            h.step();
            ++frame;
            // After an erase the next check has moved into place i, so i stays; raising it would
            // skip that check for this frame. A check must not add to `due` itself, because the
            // vector could move while the check is still running from inside it.
            for (size_t i = 0; i < due.size();) {
                if (due[i].frame <= frame) {
                    SCOPED_TRACE(due[i].what);
                    due[i].check();
                    due.erase(due.begin() + static_cast<long>(i));
                } else {
                    ++i;
                }
            }
        }
    }
    // Not there a frame before `at`, there a frame after.
    void expectAt(int at, std::function<bool()> there, std::string what) {
        // The frame `at` itself is left open, which allows for rounding. With `at` 120, frame 119
        // must still say no and frame 121 must say yes. `at` has to be at least two frames ahead,
        // otherwise the first check runs late and can find the thing already there.
        due.push_back({at - 1, [there] { EXPECT_FALSE(there()) << "too early"; }, what});
        due.push_back({at + 1, [there] { EXPECT_TRUE(there()); }, what});
    }

    // Does it; the frame the player's touch began in: the timers it starts count from there.
    int act(Do input) {
        // Taken before any touch, because a tap moves the count on by one frame and the times in
        // the table run from the touch.
        const int touched = frame;
        switch (input) {
            case Do::Wait: return touched;
            case Do::TapSwing: h.tap(centreOf(scene->getSwing())); break;
            case Do::TapIceCream: h.tap(centreOf(scene->getItem(1))); break;
            // Only the finger's down: it stays on the glass, and the basket in hand, until
            // GiveBasket moves and lifts it. No frame passes here, so this returns without raising
            // `frame`.
            case Do::TakeBasket: h.touchDown(centreOf(scene->getItem(2))); return touched;
            case Do::GiveBasket:
                h.touchMove(centreOf(scene->getDropTarget()));
                h.touchUp(centreOf(scene->getDropTarget()));
                return touched;
            case Do::TapRose: h.tap(centreOf(scene->getFlower())); break;
            case Do::TapBox: h.tap(centreOf(scene->getItem(3))); break;
            case Do::TapRingBox: h.tap(ringBoxTap()); break;
        }
        ++frame;  // a tap runs a frame between the finger's down and up
        return touched;
    }

    // Walks the table: each step checked a frame before it (nothing of it yet) and a frame after (all
    // of it); the player acts at his steps, and the clock of the steps after starts again there.
    void walk() {
        int cause = 0;  // the park was built before its first frame
        for (const Step& step : kSteps) {
            SCOPED_TRACE(step.name);
            // The time is always counted from the last action, not from the step before. At 60
            // frames a second, say, with the swing tapped in frame 100, the creak at 0.3 s belongs
            // to frame 118: it must be absent in 117 and there in 119.
            const int at = cause + h.framesFor(step.at);
            if (step.input == Do::Wait) {
                // The step before ended one frame after its own time, so two steps that come by
                // themselves must be at least two frames apart. Closer than that, this would not
                // wait and the checks for "too early" would come too late.
                runTo(at - 1);
            } else {
                // A time of 0 gives the frame of the player's last action, which is long past once
                // the item has been offered and its pulse measured. The larger of the two then
                // means to act right now.
                runTo(std::max(at, frame));
            }
            // Nothing of the step yet.
            std::vector<int> started;
            // Starts are compared with this count instead of with 1, because the tap sound comes
            // again and again in one walk and the record is not cleared in between.
            for (const Sound& s : step.sounds) started.push_back(h.audio().effectsStarted(s.path));
            const std::set<unsigned> before = sounding();
            if (step.silence) { EXPECT_FALSE(before.empty()) << "nothing to silence"; }
            for (const Clip& c : step.clips) {
                if (c.name) {
                    EXPECT_FALSE(plays(timeline(c.on), c.name)) << c.name << " too early";
                } else {
                    // A stop proves something only if the timeline was running, so that is checked
                    // first.
                    EXPECT_TRUE(timeline(c.on)->isPlaying()) << "stopped too early";
                }
            }
            for (P p : step.shows) EXPECT_FALSE(node(p)->isVisible()) << static_cast<int>(p) << " shown too early";
            for (P p : step.hides) EXPECT_TRUE(node(p)->isVisible()) << static_cast<int>(p) << " hidden too early";
            // Only the x is compared, since the bobbing changes the y all the time and could pass
            // for a move.
            if (step.hand) { EXPECT_GT(std::abs(scene->getPointerHand()->getPositionX() - step.hand->x), 0.01f); }
            if (step.arms != Arm::None) { EXPECT_FALSE(armed(step.arms)) << "offered too early"; }
            if (step.still) { EXPECT_TRUE(pulsing(*step.still)) << "not pulsing before"; }
            if (step.burst) { EXPECT_FALSE(scene->getBurst()->isActive()) << "burst too early"; }
            if (step.shakes) { EXPECT_EQ(node(*step.shakes)->getNumberOfRunningActions(), 0u) << "shakes too early"; }
            for (const Reach& r : step.reaches) {
                // Parts that take their time are left out here: they may well start near the goal,
                // and expectAt() watches their arrival. One that jumps must still be away, as the
                // prince's first line must still be at 100 percent just before it is emptied.
                if (r.seconds == 0) { EXPECT_GT(measure(r), 0.01f) << static_cast<int>(r.part) << " there too early"; }
            }

            if (step.input == Do::Wait) {
                runTo(at + 1);
            } else {
                // From here on the steps count their times from this touch. This holds for taking
                // the basket and for giving it as well, so the prince's popup is timed from the
                // giving.
                cause = act(step.input);
            }
            const int now = step.input == Do::Wait ? at : cause;

            // All of it now.
            for (size_t i = 0; i < step.sounds.size(); ++i) {
                EXPECT_EQ(h.audio().effectsStarted(step.sounds[i].path), started[i] + 1) << step.sounds[i].path;
                EXPECT_EQ(lastStartLoops(step.sounds[i].path), step.sounds[i].loops) << step.sounds[i].path;
            }
            if (step.silence) {
                // Only effects from before the step must be gone.
                for (unsigned id : sounding()) EXPECT_EQ(before.count(id), 0u) << "effect " << id << " sounds on";
            }
            for (const Clip& c : step.clips) {
                Timeline* t = timeline(c.on);
                if (!c.name) {
                    EXPECT_FALSE(t->isPlaying()) << "not stopped";
                    if (c.rewound) { EXPECT_EQ(t->getCurrentFrame(), 0); }
                    continue;
                }
                EXPECT_TRUE(plays(t, c.name)) << c.name;
                // A clip played once rests when it is over; a looped one plays on.
                const Timeline::Animation* range = t->findAnimation(c.name);
                ASSERT_NE(range, nullptr) << c.name;
                // One run of the clip and a tenth of a second over. A clip of 60 frames at 60 a
                // second lasts 1 s and is looked at 1.1 s after its start.
                const int over = now + h.framesFor((range->end - range->start) / t->getFps() + 0.1);
                if (c.loops) {
                    // The table must leave a looped clip running for at least this long, since a
                    // step that stops it sooner would fail this check. The clip is captured by
                    // value, and its name is a string literal, so both outlast the loop.
                    due.push_back({over, [t, c] { EXPECT_TRUE(plays(t, c.name)) << "stopped looping"; }, c.name});
                } else {
                    // This asks about the whole timeline, not just the clip, so the next clip on
                    // the same timeline may start only after this check. Eating the ice cream
                    // comes at least 11 s after the swing's clip, for one.
                    due.push_back({over, [t] { EXPECT_FALSE(t->isPlaying()) << "played on"; }, c.name});
                }
            }
            for (P p : step.shows) EXPECT_TRUE(node(p)->isVisible()) << static_cast<int>(p) << " not shown";
            for (P p : step.hides) EXPECT_FALSE(node(p)->isVisible()) << static_cast<int>(p) << " not hidden";
            if (step.hand) {
                // The 5.01 points allow for the full bob of 5 and a little rounding; the x does
                // not bob and gets no such room.
                const Vec2 handAt = scene->getPointerHand()->getPosition();
                EXPECT_NEAR(handAt.x, step.hand->x, 0.01f);
                EXPECT_NEAR(handAt.y, step.hand->y, 5.01f);
            }
            if (step.arms != Arm::None) {
                EXPECT_TRUE(armed(step.arms)) << "not offered";
                if (auto item = itemOf(step.arms)) { EXPECT_TRUE(pulsing(*item)) << "not pulsing"; }
            }
            if (step.still) {
                EXPECT_FALSE(pulsing(*step.still)) << "pulses on";
                // Stopping the pulse halfway would leave the item at 1.05 or so, so its scale must
                // have been put back as well.
                EXPECT_FLOAT_EQ(node(*step.still)->getScale(), 1);
            }
            // A tapped step is done with; the basket stays offered while it is carried.
            if (step.input == Do::TakeBasket) {
                EXPECT_TRUE(scene->isItem2Held() && scene->isItem2Armed());
            } else if (step.input != Do::Wait) {
                // The touch itself takes the offer away, before any timer runs. That is why no row
                // of the table both has an input and arms something.
                EXPECT_FALSE(scene->isSwingArmed() || scene->isIceCreamArmed() || scene->isItem2Armed() ||
                             scene->isItem2Held() || scene->isFlowerArmed() || scene->isItem3Armed() ||
                             scene->isRingBoxArmed())
                    << "still offered";
            }
            if (step.burst) { EXPECT_TRUE(scene->getBurst()->isActive()) << "no burst"; }
            for (const Reach& r : step.reaches) {
                if (r.seconds == 0) {
                    EXPECT_LT(measure(r), 0.01f) << static_cast<int>(r.part) << " not there";
                } else {
                    // The arrival is counted from the step, not from now, when a frame or so may
                    // have passed already. `r` is captured by value because the check runs long
                    // after the loop has gone on.
                    expectAt(now + h.framesFor(r.seconds), [this, r] { return measure(r) < 0.01f; },
                             std::string(step.name) + ": part " + std::to_string(static_cast<int>(r.part)));
                }
            }
            if (step.shakes) { EXPECT_GT(node(*step.shakes)->getNumberOfRunningActions(), 0u) << "not shaking"; }
            // The next step is the player's: the item pulses between 1 and 1.1 meanwhile.
            if (auto item = itemOf(step.arms)) {
                // This lets 1.2 s of frames go by through runTo(), so checks that fall due
                // meanwhile are still made. A step that came by itself within that time would be
                // missed, hence an item may be offered only just before a step of the player's.
                const auto [low, high] = pulseRange(node(*item));
                EXPECT_NEAR(low, 1.0f, 0.005f);
                EXPECT_NEAR(high, 1.1f, 0.005f);
            }
        }
        // The last steps leave checks for later, such as the end of the book's clip. Five more
        // seconds let them fall due, and the empty list then shows that none was passed over.
        runTo(frame + h.framesFor(5));
        EXPECT_TRUE(due.empty());
    }
    // The smallest and largest scale over one 1.2 s round of a pulse.
    std::pair<float, float> pulseRange(Node* item) {
        // Both start outside the expected 1 to 1.1, so the first frame replaces them. The callers
        // allow 0.005 because a frame need not fall exactly on the turn of the pulse.
        float low = 2, high = 0;
        const int end = frame + h.framesFor(1.2);
        while (frame < end) {
            runTo(frame + 1);
            low = std::min(low, item->getScale());
            high = std::max(high, item->getScale());
        }
        return {low, high};
    }

    // The moment of the tap is handed back so that a test can count its later times from it.
    test::Harness::Moment tapSwing() { return h.tap(centreOf(scene->getSwing())); }
    // Up to the basket being offered: the swing at 1 s, the ice cream 11 s later, the basket 2.5 s on.
    void offerTheBasket() {
        // The same path as the table's, but without its checks in between. It runs through the
        // harness, so `frame` does not follow.
        h.advance(1);
        ASSERT_TRUE(scene->isSwingArmed());
        tapSwing();
        h.advance(11);
        ASSERT_TRUE(scene->isIceCreamArmed());
        h.tap(centreOf(scene->getItem(1)));
        h.advance(2.5);
        ASSERT_TRUE(scene->isItem2Armed());
    }
    bool ambiencePlaying() {
        // The path is searched for the name rather than compared whole, so a folder in front of it
        // does no harm.
        for (const auto& [id, effect] : h.audio().playingEffects())
            if (effect.path.find("sounds/parkbgmer.mp3") != std::string::npos) return true;
        return false;
    }
    // The camera pressed, and frames run until the capture is done (the fade has begun, for a photo
    // that was written).
    void photo(bool readable) {
        // This decides whether the picture can be read back, and so whether the photo succeeds. It
        // must be set before the camera is pressed.
        backend.readable = readable;
        Renderer::instance().setBackend(&backend);
        h.tap(centreOf(scene->getCameraItem()));
        // A photo that fails never starts a transition, so the loop needs its limit of four frames
        // to end. The file is written by workers outside the frames; waiting for them after every
        // step keeps the outcome from depending on how fast the machine is.
        for (int i = 0; i < 4 && !Director::getInstance()->isInTransition(); ++i) {
            h.step();
            waitForCaptureWorkers();
        }
    }

    // A check to be made once, in the first frame run by runTo() that is at or past `frame`, and
    // then dropped. `what` names it in the failure message, as the table's loop has moved on by
    // then.
    struct Due {
        int frame;
        std::function<void()> check;
        std::string what;
    };
    // Members are destroyed in reverse order, so the harness goes last, after the held timelines
    // and the checks that point to them.
    test::Harness h;
    Screen* scene = nullptr;
    RefPtr<Timeline> timelines[7];
    int frame = 0;  // since the park was built
    std::vector<Due> due;
    test::SnapBackend backend;
};

// The whole story runs in one go, because each step needs the state left by those before it. A
// failure early in the table can therefore bring others after it.
TEST_F(ParkTest, EachStepComesOnTimeWithItsSoundClipAndParts) {
    walk();
    // The camera shakes for good: 10 points to the right and back, 0.3 s each way.
    MenuItemImage* camera = scene->getCameraItem();
    // Half a minute without input shows that the shaking does not run out, and that no later timer
    // leads away from the park.
    h.advance(30);
    // Both start beyond the reach of the movement, so the first frame replaces them. The 0.6 s
    // that follow hold one whole round, wherever in it they begin.
    float left = 1000, right = 0;
    for (int i = 0; i < h.framesFor(0.6); ++i) {
        h.step();
        left = std::min(left, camera->getPositionX());
        right = std::max(right, camera->getPositionX());
        EXPECT_NEAR(camera->getPositionY(), 840, 0.01f);
    }
    EXPECT_NEAR(left, 550, 0.05f);
    EXPECT_NEAR(right, 560, 0.05f);
    EXPECT_EQ(h.runningScreenName(), "GamePlayScenePark") << "no level-up panel, nowhere to go by itself";
}

// Where everything stands, and what sounds, when the park opens.
TEST_F(ParkTest, EverythingStandsInItsPlaceWhenTheParkOpens) {
    struct Place {
        P part;
        Vec2 at;
        int z;
        float scale;
        bool visible;
        P parent;
    };
    // Places are within the parent, so the text lines are given inside their popups. The book
    // counts as visible but has scale 0: it is its size that hides it until its step, as the
    // height does for the popups.
    const Place places[] = {
        {P::Root, {0, 0}, 1, 1, true, P::Root},
        {P::Hand, {253.96f, 734.06f}, 3, 1, false, P::Root},
        {P::RingCeremony, {100, 206}, 5, 0.8f, false, P::Root},
        {P::BoyPopup, kPopupUp, 5, 1, true, P::Root},
        {P::GirlPopup, kPopupUp, 5, 1, true, P::Root},
        {P::Book, {135.91f, 169.14f}, 10, 0, true, P::Root},
        {P::PhotoFrame, {320, 480}, 100, 1, false, P::Root},
        {P::Burst, {320, 480}, 5, 1, true, P::Root},
        {P::Sparkle, {320, 480}, 6, 1, true, P::Root},
        {P::BoyLine1, {360.09f, 129.49f}, 6, 1, true, P::BoyPopup},
        {P::BoyLine2, {365.41f, 83.37f}, 6, 1, true, P::BoyPopup},
        {P::BoyLine3, {345.9f, 42.57f}, 6, 1, true, P::BoyPopup},
        {P::GirlLine, {347.67f, 95.79f}, 6, 1, true, P::GirlPopup},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(static_cast<int>(place.part));
        Node* n = node(place.part);
        EXPECT_LT(n->getPosition().distance(place.at), 0.01f);
        EXPECT_EQ(n->getLocalZOrder(), place.z);
        EXPECT_FLOAT_EQ(n->getScale(), place.scale);
        EXPECT_EQ(n->isVisible(), place.visible);
        // Root here stands for the park's own layer.
        EXPECT_EQ(n->getParent(), place.parent == P::Root ? static_cast<Node*>(scene) : node(place.parent));
    }
    EXPECT_EQ(node(P::Root)->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_EQ(scene->getPhotoFrame()->getImageFile(), "frame.png");
    for (P line : {P::BoyLine1, P::BoyLine2, P::BoyLine3, P::GirlLine})
        EXPECT_FLOAT_EQ(static_cast<ProgressBar*>(node(line))->getPercentage(), 0);
    EXPECT_FALSE(scene->getBurst()->isActive());
    EXPECT_FALSE(scene->getFingerSparkle()->isActive());
    EXPECT_EQ(scene->getPointerHand()->getImageFile(), "hand-XS.png");
    EXPECT_FALSE(scene->isSwingArmed() || scene->isIceCreamArmed() || scene->isItem2Armed() || scene->isItem2Held() ||
                 scene->isFlowerArmed() || scene->isItem3Armed() || scene->isRingBoxArmed());
    // The princess, the prince and the park hold their first frame until a step plays them.
    EXPECT_FALSE(scene->getRootTimeline()->isPlaying());
    EXPECT_EQ(scene->getRootTimeline()->getCurrentFrame(), 0);
    // The prince's own timeline is left out on purpose here: the test of the idle loops expects
    // his first clip to be running from the very start.
    EXPECT_FALSE(scene->getGirlTimeline()->isPlaying());
    EXPECT_EQ(h.audio().effectsStarted("sounds/parkstart.mp3"), 1);
    EXPECT_FALSE(lastStartLoops("sounds/parkstart.mp3"));
    EXPECT_EQ(h.audio().effectsStarted("sounds/parkbgmer.mp3"), 1);
    EXPECT_TRUE(lastStartLoops("sounds/parkbgmer.mp3"));
    // The hand bobs 5 points up and back, 0.3 s each way.
    const Vec2 handAt = scene->getPointerHand()->getPosition();
    // The hand bobs although it is still hidden, so it is already moving when a step shows it.
    float top = handAt.y;
    for (int i = 0; i < h.framesFor(0.6); ++i) {
        h.step();
        top = std::max(top, scene->getPointerHand()->getPositionY());
        EXPECT_NEAR(scene->getPointerHand()->getPositionX(), handAt.x, 0.01f);
    }
    EXPECT_NEAR(top, 734.06f + 5, 0.05f);
    // The butterflies flap through their frames, a tenth of a second each.
    for (const char* name : {"Butterfly1", "Butterfly2"}) {
        // The cast gives null both when nothing has this name and when it is not a Sprite, and the
        // assertion catches either.
        auto* butterfly = dynamic_cast<Sprite*>(findByPath(scene->getSceneRoot(), name));
        ASSERT_NE(butterfly, nullptr) << name;
        EXPECT_GT(butterfly->getNumberOfRunningActions(), 0u) << name;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the picture comes from that folder. Which frame is showing does not matter.
        EXPECT_EQ(butterfly->getImageFile().rfind("playingScence/bettefly/", 0), 0u) << butterfly->getImageFile();
    }
}

// The princess breathes, giggles and waves; the prince blinks, laughs, breathes and waves, each in
// his own round.
TEST_F(ParkTest, TheIdleLoopsPlayTheirClipsInTheirRounds) {
    struct Idle {
        T on;
        const char* clip;
        double at;
    };
    // Clips that come twice show the length of the round: the princess breathes at 1 and 16 s, a
    // round of 15 s, and the prince blinks at 0 and 18 s, a round of 18 s.
    const Idle idles[] = {
        {T::Girl, "BreathAnimation", 1}, {T::Girl, "Neweyeandlips", 3}, {T::Girl, "NewHandAnimation", 8},
        {T::Girl, "BreathAnimation", 16}, {T::Girl, "Neweyeandlips", 18},
        {T::Boy, "Eyeclose", 0},          {T::Boy, "lipAnimation", 3},   {T::Boy, "BreathAnimation", 6},
        {T::Boy, "HandAnimation", 9},     {T::Boy, "Eyeclose", 18},      {T::Boy, "lipAnimation", 21},
    };
    for (const Idle& idle : idles) {
        Timeline* t = timeline(idle.on);
        const std::string what = std::string(idle.clip) + " at " + std::to_string(idle.at);
        // There is no frame before the opening in which to find the clip absent, so this one is
        // only checked for being there.
        if (idle.at == 0) {
            EXPECT_TRUE(plays(t, idle.clip)) << what;
            continue;
        }
        expectAt(h.framesFor(idle.at), [t, clip = idle.clip] { return plays(t, clip); }, what);
    }
    // One second past the last entry, so that its second check, a frame after 21 s, is made too.
    runTo(h.framesFor(22));
    EXPECT_TRUE(due.empty());
}

// The two touches lie near opposite corners, so neither eye can happen to rest where it is sent.
// After the lift the places must be exactly the old ones, so that repeated touches cannot make the
// eyes drift.
TEST_F(ParkTest, BothPairsOfEyesFollowTheFingerAndComeBack) {
    Node* girlEye = scene->getGirlEye();
    Node* boyEye = scene->getBoyEye();
    ASSERT_NE(girlEye, nullptr);
    ASSERT_NE(boyEye, nullptr);
    const Vec2 girlRest = girlEye->getPosition(), boyRest = boyEye->getPosition();
    h.touchDown({600, 100});
    EXPECT_GT(girlEye->getPosition().distance(girlRest), 0.1f);
    EXPECT_GT(boyEye->getPosition().distance(boyRest), 0.1f);
    h.touchMove({40, 900});
    const Vec2 girlMoved = girlEye->getPosition();
    EXPECT_GT(girlMoved.distance(girlRest), 0.1f);
    EXPECT_GT(boyEye->getPosition().distance(boyRest), 0.1f);
    h.touchUp({40, 900});
    EXPECT_EQ(girlEye->getPosition(), girlRest);
    EXPECT_EQ(boyEye->getPosition(), boyRest);
}

// A step's target tapped before its turn: no sound, nothing armed, nothing moves.
TEST_F(ParkTest, TapsOutOfTurnDoNothing) {
    struct Stage {
        const char* name;
        std::function<void()> reach;  // from where the stage before left off
        // The targets are functions, not points, because the swing and the items move: the centre
        // has to be read at the moment of the tap.
        std::function<Vec2()> targets[5];
    };
    // The number is captured by value, since the parameter is gone when the inner function is
    // called later.
    auto item = [&](int n) { return [&, n] { return centreOf(scene->getItem(n)); }; };
    auto swing = [&] { return centreOf(scene->getSwing()); };
    auto rose = [&] { return centreOf(scene->getFlower()); };
    auto ringBox = [&] { return ringBoxTap(); };
    // The stages share one park and build on each other. The third comes 5 + 6.5 = 11.5 s after
    // the swing was tapped, past the 11 s at which the ice cream is offered, so item 1 is not
    // among its targets: there the tap would be in turn.
    const Stage stages[] = {
        {"BeforeTheSwingIsReady", [&] { h.advance(0.5); }, {swing, item(1), item(2), item(3), ringBox}},
        {"WhileSheSwings", [&] { h.at(1); tapSwing(); h.advance(5); },
         {swing, item(1), item(2), rose, ringBox}},
        {"IceCreamReady", [&] { h.advance(6.5); }, {swing, item(2), item(3), rose, ringBox}},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        stage.reach();
        // Read before the taps and compared after them, as the third stage has the ice cream on
        // offer and must still have it afterwards.
        const bool iceCreamReady = scene->isIceCreamArmed();
        // The second stage taps the swing in its turn, with its sound, so the record is emptied
        // before the taps that must stay silent.
        h.audio().clear();
        for (const auto& target : stage.targets) h.tap(target());
        EXPECT_EQ(h.audio().effectsStarted(kTapSound), 0);
        EXPECT_EQ(scene->isIceCreamArmed(), iceCreamReady);
        EXPECT_FALSE(scene->isItem2Armed() || scene->isItem2Held() || scene->isFlowerArmed() || scene->isItem3Armed() ||
                     scene->isRingBoxArmed());
        EXPECT_FALSE(scene->getRingCeremony()->isVisible());
        EXPECT_TRUE(scene->getItem(1)->isVisible());
    }
    EXPECT_TRUE(scene->isIceCreamArmed());
    EXPECT_EQ(h.audio().effectsStarted("sounds/ice-cream-eating.mp3"), 0);
}

TEST_F(ParkTest, TheBasketLetGoShortOfThePrinceGoesBackAndCanBeTakenAgain) {
    offerTheBasket();
    Node* basket = scene->getItem(2);
    h.audio().clear();
    h.touchDown(centreOf(basket));
    EXPECT_TRUE(scene->isItem2Held());
    EXPECT_TRUE(scene->getPointerHand()->isVisible());
    EXPECT_FALSE(pulsing(P::Basket));
    EXPECT_EQ(h.audio().effectsStarted(kTapSound), 1);
    h.touchMove(kFarFromThePrince);
    // The basket jumps to the finger at once, without a frame in between, and its position is the
    // finger's own point.
    EXPECT_EQ(basket->getPosition(), kFarFromThePrince);
    h.touchUp(kFarFromThePrince);
    const test::Harness::Moment letGo = h.now();
    EXPECT_FALSE(scene->isItem2Held());
    EXPECT_TRUE(scene->isItem2Armed());
    EXPECT_FALSE(scene->getPointerHand()->isVisible());

    // Back on the tray in 0.3 s, where it pulses again.
    h.justBefore(0.3, letGo);
    EXPECT_GT(basket->getPosition().distance(kTray), 0.5f) << "still on its way";
    h.at(0.3, letGo);
    EXPECT_LT(basket->getPosition().distance(kTray), 0.01f);
    // The harness has run far ahead of this count. pulseRange() needs only the difference from its
    // own start, and no checks are waiting, so any value would do.
    frame = 0;
    const auto [low, high] = pulseRange(basket);
    EXPECT_NEAR(low, 1.0f, 0.005f);
    EXPECT_NEAR(high, 1.1f, 0.005f) << "asks to be taken again";
    EXPECT_EQ(h.audio().effectsStarted(kDone), 0);
    EXPECT_TRUE(basket->isVisible());
    // Being armed is not enough: a second touch has to pick it up again as well. It is then let go
    // where it stands, away from the prince.
    h.touchDown(centreOf(basket));
    EXPECT_TRUE(scene->isItem2Held()) << "taken again";
    h.touchUp(centreOf(basket));
}

TEST_F(ParkTest, ThePrinceTakesTheBasketOnTheMoveThatTouchesHim) {
    offerTheBasket();
    Node* basket = scene->getItem(2);
    h.touchDown(centreOf(basket));
    const Rect prince = scene->getDropTarget()->getBoundingBox();
    // Measured after the touch, which ends the pulse at scale 1. While it pulses the basket can be
    // up to a tenth wider, and the 2 points on either side below would no longer be right.
    const float halfWidth = basket->getBoundingBox().size.width / 2;
    const float y = prince.midY();
    // The basket is centred on the finger, so its left edge lies 2 points to the right of him.
    // With his right side at 200 and a basket 80 wide, the finger is at 242 and the edge at 202.
    // The next move puts the finger at 238 and the edge at 198, inside him.
    h.touchMove({prince.maxX() + halfWidth + 2, y});
    EXPECT_TRUE(scene->isItem2Held()) << "just short of him";
    EXPECT_TRUE(basket->isVisible());
    EXPECT_EQ(h.audio().effectsStarted(kDone), 0);
    h.touchMove({prince.maxX() + halfWidth - 2, y});
    // The finger is still down here: the touch of the two boxes is enough, and no letting go is
    // needed.
    EXPECT_FALSE(scene->isItem2Held());
    EXPECT_FALSE(scene->isItem2Armed());
    EXPECT_FALSE(basket->isVisible());
    EXPECT_EQ(h.audio().effectsStarted(kDone), 1);
    // Lifting the finger afterwards sends nothing back.
    h.touchUp({prince.maxX(), y});
    // A basket sent back would need 0.3 s to reach the tray, so a full second would show it there
    // or offered again.
    h.advance(1);
    EXPECT_FALSE(basket->isVisible());
    EXPECT_FALSE(scene->isItem2Armed());
}

TEST_F(ParkTest, TheSwingsCreakEndsTheBirdsongForGood) {
    EXPECT_TRUE(ambiencePlaying());
    h.at(1);
    const test::Harness::Moment swung = tapSwing();
    // Counted from the tap, not from the opening, as the creak and its end belong to the swing's
    // own clock.
    h.at(8.3, swung);
    EXPECT_FALSE(ambiencePlaying());
    h.at(11, swung);  // the ice cream is offered
    h.tap(centreOf(scene->getItem(1)));
    // Long enough for the eating sound to start and stop, which is another point where effects are
    // silenced and the birdsong could come back.
    h.advance(30);
    EXPECT_FALSE(ambiencePlaying()) << "not started again";
    // The record was never cleared in this test, so the one start is that of the opening.
    EXPECT_EQ(h.audio().effectsStarted("sounds/parkbgmer.mp3"), 1);
}

TEST_F(ParkTest, HomePlaysTheParksSoundAndGoesToTheLevelMap) {
    h.advance(2);
    h.audio().clear();
    h.tap(centreOf(scene->getHomeItem()));
    EXPECT_EQ(h.audio().effectsStarted(kTapSound), 1);
    // The home button must sound the park's own tap in place of this one, not both.
    EXPECT_EQ(h.audio().effectsStarted("sounds/selection.mp3"), 0);
    h.advance(0.5);
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSelection");
}

TEST_F(ParkTest, APhotoOpensThePhotoScreenThroughASlowFade) {
    h.advance(2);
    // Counted while the park is still running by itself, so that a smaller number later shows it
    // has let go of its listeners.
    const size_t parkListeners = EventDispatcher::instance().listenerCount();
    photo(true);
    EXPECT_EQ(h.audio().effectsStarted("sounds/camera.mp3"), 1);
    // The park's parts are looked at while the fade is still running, and not touched again once
    // it is over.
    EXPECT_FALSE(scene->getMenu()->isVisible());
    EXPECT_TRUE(scene->getPhotoFrame()->isVisible());
    // The three items and the four parts below must be hidden for the photo, along with the menu,
    // while the frame is shown.
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(scene->getItem(n)->isVisible()) << n;
    for (const char* extra : {"back1", "back2", "back3", "grid"})
        EXPECT_FALSE(findByPath(scene->getSceneRoot(), extra)->isVisible()) << extra;
    EXPECT_EQ(h.sentCount("savePhoto"), 0) << "the photo screen saves it, not the park";
    ASSERT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSnapShot");
    // Only the photo screen's own are left: the park hears nothing more.
    EXPECT_LT(EventDispatcher::instance().listenerCount(), parkListeners);
    // Twice as long as the game's other fades: 0.8 s from the photo screen's first frame.
    h.justBefore(0.8);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    h.at(0.8);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(h.runningScreenName(), "GamePlaySceneSnapShot");
}

TEST_F(ParkTest, AFailedPhotoStaysInTheParkWhichStillListens) {
    // One second is what it takes for the swing to be offered; without it the last tap of this
    // test would start nothing.
    h.advance(1);
    photo(false);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(h.sentCount("savePhoto"), 0);
    // Time for a late fade or a change of screen to show itself, had the failed photo set one off.
    h.advance(2);
    EXPECT_EQ(h.runningScreenName(), "GamePlayScenePark");
    // The swing's clip starting proves that touches still reach the park after the failed capture.
    tapSwing();
    EXPECT_TRUE(scene->getRootTimeline()->isPlaying());
}

}  // namespace
