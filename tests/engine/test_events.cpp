// Event dispatch: the order listeners are asked in, claims and swallowing, who hears nothing, changes
// made from inside a handler, input during the fade, and keyboard, custom and contact events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Log.h"
#include "support/NamedCase.h"

using namespace tl;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Frame length for every step the tests take. Tests that wait for something count frames of this
// size, so changing it changes how much time frames(n) covers.
constexpr float kStep = 1.0f / 60;
using Journal = std::vector<std::string>;

// Runs a scene; the helpers are public so that case tables can use them.
class EventsTest : public ::testing::Test {
public:
    // The director is a shared instance that outlives any one test, so it is reset before a fresh
    // scene is started. No frame is stepped here: tests tap straight away and rely on the scene
    // running as soon as runWithScene returns.
    void SetUp() override {
        director->reset();
        scene = Scene::create();
        director->runWithScene(scene);
    }
    // Handlers capture this fixture, and some capture locals of the test body, so the director is
    // reset while the fixture still exists and before the next test builds its own scene.
    void TearDown() override { director->reset(); }

    // Stepping does more than pass time. Objects from create() are also held by a pool that lets
    // go during a frame, so frames(1) leaves nodes and listeners to their real owners. Tests about
    // lifetime call it before they remove anything.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoop(kStep);
    }

    // A 100 x 100 node at `at` under `parent`.
    Node* node(const std::string& name, Node* parent, int localZ = 0, float globalZ = 0, Vec2 at = {}) {
        // The node comes back as a plain pointer. With a null parent nothing but the pool holds
        // it, so such a node is good only until the next frame unless the caller keeps a RefPtr.
        Node* n = Node::create();
        n->setName(name);
        n->setContentSize({100, 100});
        n->setPosition(at);
        n->setGlobalZOrder(globalZ);
        if (parent) parent->addChild(n, localZ);
        return n;
    }

    // Notes "<name>.<phase>"; answers began with `claim`.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim = false,
                                              bool swallow = false) {
        // The listener is not registered yet; pass it to bind() or fix(). Its handlers make no hit
        // test, so a touch anywhere is noted, whatever the node's bounds. Name and claim are
        // captured by value because the handlers run long after this call. Callers may replace
        // onTouchBegan and keep the other three handlers.
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            journal.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + ".cancelled"); };
        return l;
    }

    // Sets the press handler alone, so a key release leaves no entry in the journal.
    EventListenerKeyboard* keyListener(const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, name](KeyCode, Event*) { journal.push_back(name + ".key"); };
        return l;
    }

    // Ties the listener to a node: its turn follows the draw order, and it is heard only while
    // that node is active in the running scene.
    void bind(EventListener* l, Node* n) { dispatcher.addEventListenerWithSceneGraphPriority(l, n); }
    // Lower numbers are asked first. For touches, negative priorities come before the node-bound
    // listeners and positive ones after them; zero is refused.
    void fix(EventListener* l, int priority) { dispatcher.addEventListenerWithFixedPriority(l, priority); }

    // One press and release with no move between. A listener that claims notes two entries, began
    // and ended; one that does not claim notes began alone.
    void tap(int id = 1, Vec2 at = {50, 50}) {
        dispatcher.dispatchTouch(TouchPhase::Began, id, at);
        dispatcher.dispatchTouch(TouchPhase::Ended, id, at);
    }
    // Hands the entries over and leaves the journal empty, so each expectation sees just what
    // happened since the last take().
    Journal take() { return std::exchange(journal, {}); }

    Director* director = Director::getInstance();
    EventDispatcher& dispatcher = EventDispatcher::instance();
    // A plain pointer, kept alive by the director while the scene runs. A test that swaps scenes
    // and still needs this one must hold a RefPtr of its own.
    Scene* scene = nullptr;
    Journal journal;
};

// --- order ---------------------------------------------------------------------------------------

enum class Kind { Touch, Keyboard, Acceleration, Custom, Contact };

using test::PrintTo;

// One row per listener kind. Both journals list the same twelve names, from first asked to last.
struct OrderCase {
    const char* name;
    Kind kind;
    Journal expected;      // as built
    Journal afterReorder;  // after "c" moves above its parent
};

// The same parameter picks the listener in noting() and the event in fire(), so the two switches
// must stay in step: a kind added to one needs its match in the other.
class EventOrderTest : public EventsTest, public ::testing::WithParamInterface<OrderCase> {
protected:
    // Builds a listener of the case's kind that notes its bare name when asked. The note lambda is
    // copied into the handler, so it stays valid after this function returns.
    EventListener* noting(const std::string& name) {
        auto note = [this, name] { journal.push_back(name); };
        switch (GetParam().kind) {
            case Kind::Touch: {
                auto* l = EventListenerTouchOneByOne::create();
                // The comma notes the name and then answers false. With no claim the dispatcher
                // goes on to every other listener, and the Ended half of tap() adds nothing, so
                // one tap gives one entry per listener.
                l->onTouchBegan = [note](Touch*, Event*) { return note(), false; };
                return l;
            }
            case Kind::Keyboard: {
                auto* l = EventListenerKeyboard::create();
                l->onKeyPressed = [note](KeyCode, Event*) { note(); };
                return l;
            }
            case Kind::Acceleration:
                return EventListenerAcceleration::create([note](Acceleration*, Event*) { note(); });
            case Kind::Custom:
                // The event name has to equal the one fire() dispatches, or the case would hear
                // nothing.
                return EventListenerCustom::create("ping", [note](EventCustom*) { note(); });
            case Kind::Contact: {
                auto* l = EventListenerPhysicsContact::create();
                l->onContactBegin = [note](PhysicsContact&) { return note(), true; };
                return l;
            }
        }
        return nullptr;
    }
    void fire() {
        PhysicsContact contact;
        switch (GetParam().kind) {
            case Kind::Touch:
                tap();
                break;
            case Kind::Keyboard:
                // Sent as a press, because noting() fills in onKeyPressed and leaves the release
                // handler unset.
                dispatcher.dispatchKey(KeyCode::Back, true);
                break;
            case Kind::Acceleration:
                dispatcher.dispatchAcceleration({});
                break;
            case Kind::Custom:
                dispatcher.dispatchCustomEvent("ping");
                break;
            case Kind::Contact:
                dispatcher.dispatchContactBegin(contact);
                break;
        }
    }
};

// Local z -3 alone would put d below a, but its global z of 1 lifts it, and d1 with it, above
// everything else. Read from the top down the nodes are d1, d, e, b, a, c. The twelve listeners
// are then added in an unrelated order, so a dispatcher that just kept arrival order would fail.
TEST_P(EventOrderTest, FixedBandsAndTheDrawOrderTopmostFirst) {
    // Drawn: scene, c (local z -1 under a), a, b, e, then d and its child d1 lifted by d's global z.
    Node* d = node("d", scene, -3, 1);
    Node* d1 = node("d1", d);
    Node* a = node("a", scene, 0);
    Node* c = node("c", a, -1);
    Node* b = node("b", scene, 2);
    Node* e = node("e", b);
    // Arrival order scrambled on purpose; only equal priorities and one node's pair keep it.
    fix(noting("f+3"), 3);
    bind(noting("c"), c);
    bind(noting("e1"), e);
    fix(noting("f-1a"), -1);
    bind(noting("d"), d);
    bind(noting("a"), a);
    fix(noting("f+1"), 1);
    bind(noting("e2"), e);
    fix(noting("f-5"), -5);
    bind(noting("b"), b);
    bind(noting("d1"), d1);
    fix(noting("f-1b"), -1);

    fire();
    EXPECT_THAT(take(), ElementsAreArray(GetParam().expected));
    // The cached order follows the scene graph.
    a->reorderChild(c, 1);
    // Moving c from local z -1 to 1 draws it after its parent, so "a", "c" turns into "c", "a" and
    // the other ten names stay put. No listener was touched in between, so an order remembered
    // from the first fire() would show here.
    fire();
    EXPECT_THAT(take(), ElementsAreArray(GetParam().afterReorder));
}

// Touches run negative priorities, then nodes, then positive ones. The two listeners at -1 keep
// their arrival order, while on node e the later one goes first: e2 was bound after e1 and is
// asked before it.
const Journal kTouchOrder = {"f-5", "f-1a", "f-1b", "d1", "d", "e2", "e1", "b", "a", "c", "f+1", "f+3"};
const Journal kTouchReordered = {"f-5", "f-1a", "f-1b", "d1", "d", "e2", "e1", "b", "c", "a", "f+1", "f+3"};
// The other four kinds ask every fixed listener first, whatever its sign, so f+1 and f+3 move
// ahead of d1. Among the nodes the order is the same as for touches.
const Journal kFixedFirst = {"f-5", "f-1a", "f-1b", "f+1", "f+3", "d1", "d", "e2", "e1", "b", "a", "c"};
const Journal kFixedFirstReordered = {"f-5", "f-1a", "f-1b", "f+1", "f+3", "d1",
                                      "d",   "e2",   "e1",   "b",   "c",   "a"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, EventOrderTest,
    ::testing::Values(OrderCase{"touch", Kind::Touch, kTouchOrder, kTouchReordered},
                      OrderCase{"keyboard", Kind::Keyboard, kFixedFirst, kFixedFirstReordered},
                      OrderCase{"acceleration", Kind::Acceleration, kFixedFirst, kFixedFirstReordered},
                      OrderCase{"custom", Kind::Custom, kFixedFirst, kFixedFirstReordered},
                      OrderCase{"contact", Kind::Contact, kFixedFirst, kFixedFirstReordered}),
    [](const auto& info) { return std::string(info.param.name); });

// --- claims and swallowing -----------------------------------------------------------------------

enum class Answer { Ignore, IgnoreSwallowing, Claim, ClaimSwallowing, NoBegan };

// A case gives the answers of three listeners in the order they are asked, and the phase that
// finishes the touch.
struct ClaimCase {
    const char* name;
    Answer low, mid, high;  // fixed -1, node-bound, fixed +1
    TouchPhase finish;
    Journal expected;  // for began, moved, finish, then one more moved
};

class TouchClaimTest : public EventsTest, public ::testing::WithParamInterface<ClaimCase> {
protected:
    // Splits the answer into the two independent flags of touchListener(). IgnoreSwallowing sets
    // the swallow flag but returns false from began. NoBegan clears just that handler and leaves
    // moved, ended and cancelled in place, so a claim granted by mistake would show up in the
    // journal.
    EventListenerTouchOneByOne* answering(const std::string& name, Answer a) {
        bool claims = a == Answer::Claim || a == Answer::ClaimSwallowing;
        bool swallows = a == Answer::IgnoreSwallowing || a == Answer::ClaimSwallowing;
        auto* l = touchListener(name, claims, swallows);
        if (a == Answer::NoBegan) l->onTouchBegan = nullptr;
        return l;
    }
};

// Each listener that returned true from began should get the later phases, in the same order,
// until the touch finishes. With Claim, Ignore, Claim the began reaches all three, then low and
// high alone hear moved and ended, and the last move reaches nobody.
TEST_P(TouchClaimTest, RoutesLaterPhasesToClaimers) {
    const ClaimCase& c = GetParam();
    fix(answering("low", c.low), -1);
    bind(answering("mid", c.mid), node("mid", scene));
    fix(answering("high", c.high), 1);

    dispatcher.dispatchTouch(TouchPhase::Began, 1, {10, 10});
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {20, 10});
    dispatcher.dispatchTouch(c.finish, 1, {30, 10});
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {40, 10});  // the claim is over
    EXPECT_THAT(journal, ElementsAreArray(c.expected));
}

// Swallowing counts only together with a claim. In first_swallows low does both, so mid and high
// are not even asked, although they would have claimed. In swallowing_without_claim_passes_on low
// has the flag but returns false, so the began goes on and mid can claim it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchClaimTest,
    ::testing::Values(ClaimCase{"nobody_claims",
                                Answer::Ignore,
                                Answer::Ignore,
                                Answer::Ignore,
                                TouchPhase::Ended,
                                {"low.began", "mid.began", "high.began"}},
                      ClaimCase{"first_swallows",
                                Answer::ClaimSwallowing,
                                Answer::Claim,
                                Answer::Claim,
                                TouchPhase::Ended,
                                {"low.began", "low.moved", "low.ended"}},
                      ClaimCase{"two_claim_without_swallowing",
                                Answer::Claim,
                                Answer::Ignore,
                                Answer::Claim,
                                TouchPhase::Ended,
                                {"low.began", "mid.began", "high.began", "low.moved", "high.moved",
                                 "low.ended", "high.ended"}},
                      ClaimCase{"node_swallows",
                                Answer::Ignore,
                                Answer::ClaimSwallowing,
                                Answer::Claim,
                                TouchPhase::Ended,
                                {"low.began", "mid.began", "mid.moved", "mid.ended"}},
                      ClaimCase{"swallowing_without_claim_passes_on",
                                Answer::IgnoreSwallowing,
                                Answer::Claim,
                                Answer::Ignore,
                                TouchPhase::Ended,
                                {"low.began", "mid.began", "high.began", "mid.moved", "mid.ended"}},
                      ClaimCase{"no_began_never_claims",
                                Answer::Ignore,
                                Answer::NoBegan,
                                Answer::Claim,
                                TouchPhase::Ended,
                                {"low.began", "high.began", "high.moved", "high.ended"}},
                      ClaimCase{"cancel_ends_the_claim",
                                Answer::Claim,
                                Answer::Ignore,
                                Answer::Ignore,
                                TouchPhase::Cancelled,
                                {"low.began", "mid.began", "high.began", "low.moved", "low.cancelled"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, EachFingerGoesToWhoClaimedIt) {
    // Two buttons side by side; each claims what begins inside it.
    Touch lastRight;
    // Makes a button that hit-tests, unlike touchListener(). Entries carry the touch id, so
    // "left.moved#1" shows both who heard the event and which finger it was. The left box is to
    // hold (50, 50), the right one (250, 50), and neither (150, 50).
    auto button = [&](const std::string& name, Vec2 at) {
        Node* n = node(name, scene, 0, 0, at);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        auto note = [this, name](const char* what, Touch* t) {
            journal.push_back(name + "." + what + "#" + std::to_string(t->id));
        };
        l->onTouchBegan = [n, note](Touch* t, Event*) {
            // The bounding box is in the parent's coordinates, so the touch is converted into the
            // parent's space and not into the button's own.
            bool inside =
                n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(t->getLocation()));
            if (inside) note("began", t);
            return inside;
        };
        l->onTouchMoved = [note, &lastRight, name](Touch* t, Event*) {
            note("moved", t);
            // Copies the whole Touch so its positions can be checked after the dispatches are
            // over. The copy is made on moves, not on the end, so it keeps the step from (260, 70)
            // to (265, 80): a delta of (5, 10), with the start still at (250, 50).
            if (name == "right") lastRight = *t;
        };
        l->onTouchEnded = [note](Touch* t, Event*) { note("ended", t); };
        bind(l, n);
    };
    button("left", {0, 0});
    button("right", {200, 0});

    dispatcher.dispatchTouch(TouchPhase::Began, 1, {50, 50});
    dispatcher.dispatchTouch(TouchPhase::Began, 2, {250, 50});
    dispatcher.dispatchTouch(TouchPhase::Moved, 2, {260, 70});
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {400, 50});  // dragged off: still the left's
    dispatcher.dispatchTouch(TouchPhase::Ended, 1, {400, 50});
    // Finger 1 is already up, so this point inside the left button gives nothing without a new
    // began. Finger 2 still holds its own claim on the right button, which the next move checks.
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {50, 50});
    dispatcher.dispatchTouch(TouchPhase::Moved, 2, {265, 80});
    dispatcher.dispatchTouch(TouchPhase::Ended, 2, {265, 80});
    dispatcher.dispatchTouch(TouchPhase::Began, 3, {150, 50});  // between the two: nobody's
    EXPECT_THAT(journal, ElementsAre("left.began#1", "right.began#2", "right.moved#2", "left.moved#1",
                                     "left.ended#1", "right.moved#2", "right.ended#2"));
    EXPECT_EQ(lastRight.getLocation(), Vec2(265, 80));
    EXPECT_EQ(lastRight.getPreviousLocation(), Vec2(260, 70));
    EXPECT_EQ(lastRight.getStartLocation(), Vec2(250, 50));
    EXPECT_EQ(lastRight.getDelta(), Vec2(5, 10));
}

TEST_F(EventsTest, CancellingTouchesEndsEveryClaimAndTheFingerReachesNobodyUntilPutDownAgain) {
    bind(touchListener("drag", true), node("n", scene));
    fix(touchListener("watcher", true), 1);  // hears only what the drag does not swallow
    dispatcher.dispatchTouch(TouchPhase::Began, 1, {50, 50});
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {60, 50});
    dispatcher.cancelTouches();
    // The finger is still down as far as the platform knows, so its moves and its end keep coming.
    // With the claims cancelled they must reach neither listener.
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {70, 50});
    dispatcher.dispatchTouch(TouchPhase::Ended, 1, {70, 50});
    EXPECT_THAT(take(), ElementsAre("drag.began", "watcher.began", "drag.moved", "watcher.moved",
                                    "drag.cancelled", "watcher.cancelled"));
    dispatcher.cancelTouches();  // nothing down: nobody hears anything
    EXPECT_THAT(take(), IsEmpty());
    // Uses id 1 again: cancelling drops the current press, not the id, so a new began with the
    // same number is offered and claimed as usual.
    tap();
    EXPECT_THAT(take(), ElementsAre("drag.began", "watcher.began", "drag.ended", "watcher.ended"));
}

TEST_F(EventsTest, APanelThatTakesTheScreenOnATouchsBeganCancelsThatFingerToo) {
    // A button that opens a panel taking the whole screen (a link's parental gate) as it is pressed.
    auto* button = touchListener("button", true);
    // Only began is replaced. The moved, ended and cancelled handlers from touchListener() stay,
    // which is how "button.cancelled" gets into the journal.
    button->onTouchBegan = [this](Touch*, Event*) {
        journal.push_back("button.began");
        // Runs before this handler has returned its claim. The true that follows must still end in
        // a cancel, not in a claim that lives on, and "below" must not be offered the same touch
        // although the button does not swallow.
        dispatcher.cancelTouches();
        return true;
    };
    bind(button, node("n", scene));
    fix(touchListener("below", true), 1);
    dispatcher.dispatchTouch(TouchPhase::Began, 1, {50, 50});
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {60, 50});
    dispatcher.dispatchTouch(TouchPhase::Ended, 1, {60, 50});
    EXPECT_THAT(take(), ElementsAre("button.began", "button.cancelled"));
}

// --- registration and removal --------------------------------------------------------------------

TEST_F(EventsTest, RemoveAllLeavesLaterListenersAlone) {
    // This one claims finger 1 and the node's listener does not, so a live claim exists when
    // everything is removed below.
    fix(touchListener("fixed", true), -1);
    bind(touchListener("node"), node("n", scene));
    frames(1);  // the dispatcher holds the listeners alone: removing them frees them
    dispatcher.dispatchTouch(TouchPhase::Began, 1, {});
    dispatcher.removeAllEventListeners();
    EXPECT_EQ(dispatcher.listenerCount(), 0u);
    dispatcher.dispatchTouch(TouchPhase::Ended, 1, {});  // the claim went with its listener
    // A new finger, so silence here cannot be put down to finger 1 having lost its claim: it shows
    // that no listener is left.
    tap(2);
    EXPECT_THAT(take(), ElementsAre("fixed.began", "node.began"));

    bind(touchListener("next", true), node("next", scene));
    tap(3);
    EXPECT_THAT(take(), ElementsAre("next.began", "next.ended"));
}

TEST_F(EventsTest, RemovingForATargetReachesDescendantsOnlyWhenAsked) {
    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "node only");
        Node* parent = node("parent", scene);
        bind(touchListener("parent"), parent);
        bind(touchListener("child"), node("child", parent));
        // Without recursion the parent's listener goes and the child's stays, so the tap gives
        // "child.began". With recursion both go and the journal is empty.
        dispatcher.removeEventListenersForTarget(parent, recursive);
        tap();
        EXPECT_THAT(take(), recursive ? Journal{} : Journal{"child.began"});
        // Takes the whole subtree out before the next round. Otherwise the child's listener left
        // over from the first round would answer the second round's tap too.
        parent->removeFromParent();
    }
}

TEST_F(EventsTest, CleanupRemovesTheSubtreesListenersAndReleasesThem) {
    Node* parent = node("parent", scene);
    auto* own = touchListener("parent");
    bind(own, parent);
    bind(touchListener("child"), node("child", parent));
    fix(touchListener("fixed"), 1);
    frames(1);  // the pool lets go: the dispatcher holds the listeners alone
    // The weak reference does not add to the count, which is why the next check can still expect
    // exactly 1, the dispatcher's own reference.
    WeakRef<EventListener> watch(own);
    EXPECT_EQ(own->referenceCount(), 1);
    EXPECT_TRUE(own->isRegistered());

    // Frees the parent's listener, so `own` must not be used after this line; ask `watch` instead.
    // Of the three registered listeners two go with the subtree and the fixed one remains.
    parent->removeFromParent();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(dispatcher.listenerCount(), 1u);
    tap();
    EXPECT_THAT(take(), ElementsAre("fixed.began"));
}

TEST_F(EventsTest, RefusesBadRegistrationsWithALogLine) {
    std::vector<std::string> tags;
    // The sink copies each tag because it receives just a view of it. It captures a local vector,
    // so the previous sink has to be put back before this test returns.
    LogSink previous = setLogSink([&](std::string_view tag, std::string_view) { tags.emplace_back(tag); });
    auto* twice = touchListener("twice");
    fix(twice, -1);
    // The first of four refusals: a second fixed priority, then a node for the same listener, a
    // priority of zero, and a null node. Each gives one "events" line and leaves the earlier
    // registration at -1 as it was.
    fix(twice, -2);
    bind(twice, node("n", scene));
    fix(touchListener("zero"), 0);
    bind(touchListener("nodeless"), nullptr);
    setLogSink(std::move(previous));

    EXPECT_THAT(tags, ElementsAre("events", "events", "events", "events"));
    EXPECT_EQ(dispatcher.listenerCount(), 1u);
    // Had a second registration of the same listener slipped through, its name would appear twice
    // here.
    tap();
    EXPECT_THAT(take(), ElementsAre("twice.began"));
}

TEST_F(EventsTest, RemovesByTypeAndByCustomName) {
    // Collects the user data of each "ping". Both listeners should receive the very pointer that
    // was dispatched, hence two equal entries.
    std::vector<void*> pings;
    int marker = 0;
    auto ping = [&](EventCustom* e) {
        EXPECT_EQ(e->getEventName(), "ping");
        pings.push_back(e->getUserData());
    };
    fix(EventListenerCustom::create("ping", ping), 1);
    bind(EventListenerCustom::create("ping", ping), node("n", scene));
    fix(EventListenerCustom::create("pong", [&](EventCustom*) { journal.push_back("pong"); }), 1);
    fix(keyListener("key"), 1);

    dispatcher.dispatchCustomEvent("ping", &marker);
    EXPECT_THAT(pings, ElementsAre(&marker, &marker));
    EXPECT_THAT(journal, IsEmpty());

    // Removal by name covers the fixed and the node-bound "ping" alike. The count of pings stays
    // at 2 after another dispatch, while "pong" is still heard.
    dispatcher.removeCustomEventListeners("ping");
    dispatcher.dispatchCustomEvent("ping");
    dispatcher.dispatchCustomEvent("pong");
    EXPECT_EQ(pings.size(), 2u);
    EXPECT_THAT(take(), ElementsAre("pong"));

    // Removal by type takes "pong" away whatever its name, and leaves the keyboard listener alone.
    dispatcher.removeEventListenersForType(EventListener::Type::Custom);
    dispatcher.dispatchCustomEvent("pong");
    dispatcher.dispatchKey(KeyCode::Back, true);
    EXPECT_THAT(take(), ElementsAre("key.key"));
}

// --- who hears nothing ---------------------------------------------------------------------------

struct SilenceCase {
    const char* name;
    std::function<Node*(EventsTest&, Scene*)> place;  // makes the node the listeners bind to
    // Applied to both listeners before they are registered.
    bool enabled;
    bool hears;
};

class SilenceTest : public EventsTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilenceTest, NodeBoundListenersHearOnlyInTheRunningScene) {
    const SilenceCase& c = GetParam();
    // The node is put into its state first and the listeners are bound afterwards, so these cases
    // cover a state that already held at registration. No frame is stepped in this test, so the
    // nodes without a parent stay alive in the pool.
    Node* target = c.place(*this, scene);
    auto* touch = touchListener("touch", true);
    auto* key = keyListener("key");
    touch->setEnabled(c.enabled);
    key->setEnabled(c.enabled);
    bind(touch, target);
    bind(key, target);

    tap();
    dispatcher.dispatchKey(KeyCode::Enter, true);
    // The touch listener claims, so a tap gives it two entries and the key press adds a third. A
    // case hears all three or none: touch and keyboard must agree on which nodes are silent.
    const Journal everything = {"touch.began", "touch.ended", "key.key"};
    EXPECT_EQ(take(), c.hears ? everything : Journal{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilenceTest,
    ::testing::Values(SilenceCase{"in_the_running_scene",
                                  [](EventsTest& t, Scene* s) { return t.node("n", s); }, true, true},
                      SilenceCase{"never_added", [](EventsTest& t, Scene*) { return t.node("n", nullptr); },
                                  true, false},
                      SilenceCase{"running_but_in_no_scene",
                                  [](EventsTest& t, Scene*) {
                                      Node* n = t.node("n", nullptr);
                                      // Called by hand to make the node run without any scene
                                      // above it. Running is not enough to be heard; the node must
                                      // also belong to the scene on show.
                                      n->onEnter();
                                      return n;
                                  },
                                  true, false},
                      SilenceCase{"in_a_scene_not_shown",
                                  [](EventsTest& t, Scene*) {
                                      Scene* other = Scene::create();
                                      return t.node("n", other);
                                  },
                                  true, false},
                      SilenceCase{"paused",
                                  [](EventsTest& t, Scene* s) {
                                      Node* n = t.node("n", s);
                                      n->pause();
                                      return n;
                                  },
                                  true, false},
                      SilenceCase{"exited_but_still_attached",
                                  [](EventsTest& t, Scene* s) {
                                      Node* n = t.node("n", s);
                                      // Stops the node while it stays attached, the reverse of the
                                      // case above: being in the running scene is not enough
                                      // either.
                                      n->onExit();
                                      return n;
                                  },
                                  true, false},
                      SilenceCase{"paused_then_resumed",
                                  [](EventsTest& t, Scene* s) {
                                      Node* n = t.node("n", s);
                                      n->pause();
                                      n->resume();
                                      return n;
                                  },
                                  true, true},
                      SilenceCase{"parent_paused",
                                  [](EventsTest& t, Scene* s) {
                                      Node* parent = t.node("parent", s);
                                      // Pausing is not passed down. The child is not paused
                                      // itself, so its listeners are still heard.
                                      parent->pause();
                                      return t.node("n", parent);
                                  },
                                  true, true},
                      SilenceCase{"listener_disabled", [](EventsTest& t, Scene* s) { return t.node("n", s); },
                                  false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, AClaimFollowsItsNodesState) {
    Node* n = node("n", scene);
    // Once the node leaves the scene below, this reference is what keeps it alive until it is
    // added again.
    RefPtr<Node> keep(n);
    bind(touchListener("n", true), n);

    dispatcher.dispatchTouch(TouchPhase::Began, 1, {});
    // A pause silences the claim but does not end it: the first move is lost and the one after
    // resume() arrives, which makes the single "n.moved" in the journal.
    n->pause();
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {});
    n->resume();
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {});
    n->removeFromParentAndCleanup(false);  // keeps its listener, leaves the scene
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {});
    n->onEnter();  // running again, but in no scene
    dispatcher.dispatchTouch(TouchPhase::Ended, 1, {});
    EXPECT_THAT(take(), ElementsAre("n.began", "n.moved"));

    // Undoes the onEnter() made by hand, so the node is not already running when it goes back into
    // the scene.
    n->onExit();
    scene->addChild(n);
    // The listener is not bound again. Leaving without cleanup kept its registration, so a new
    // finger is claimed as before.
    tap(2);
    EXPECT_THAT(take(), ElementsAre("n.began", "n.ended"));
}

TEST_F(EventsTest, FollowsTheRunningScene) {
    // Both scenes built up front and kept: the swap itself changes neither the graph nor the listeners.
    RefPtr<Scene> first(scene), second(Scene::create());
    node("a", first.get());
    bind(touchListener("second"), node("b", second.get()));
    fix(touchListener("fixed"), 1);
    tap();
    EXPECT_THAT(take(), ElementsAre("fixed.began"));
    // The one change between the two taps. The listener in the second scene was silent before and
    // is now asked, ahead of the fixed one at priority 1.
    director->runWithScene(second.get());
    tap();
    EXPECT_THAT(take(), ElementsAre("second.began", "fixed.began"));
}

// --- changes from inside a handler ---------------------------------------------------------------

struct Stage {
    // Typed as the base fixture so that case lambdas can call its public helpers. The Stage lives
    // in the test body and handlers refer to it, so it has to last through both taps.
    EventsTest* test;
    EventDispatcher* dispatcher;
    Scene* scene;
    Node *top, *mid, *bottom;
    EventListenerTouchOneByOne *lTop, *lMid, *lBottom;
};

struct HandlerCase {
    const char* name;
    std::function<void(Stage&)> during;  // run by the top listener's first began
    // What the tap that makes the change gives, and what the tap after it gives.
    Journal first, second;
};

class HandlerChangeTest : public EventsTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(HandlerChangeTest, IsSafeAndSeenFromTheNextEvent) {
    const HandlerCase& c = GetParam();
    Stage s{this, &dispatcher, scene, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Siblings with equal z are drawn in the order they were added, so adding bottom first and top
    // last makes the top listener the first one asked.
    s.bottom = node("bottom", scene);
    s.mid = node("mid", scene);
    s.top = node("top", scene);
    s.lTop = touchListener("top");
    s.lMid = touchListener("mid");
    s.lBottom = touchListener("bottom");
    bool ran = false;
    s.lTop->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("top.began");
        // The exchange returns the old value, so the change runs on the first tap alone and the
        // second tap shows the settled result. The name is noted before the change, since the
        // change may remove this very listener or its node.
        if (!std::exchange(ran, true)) c.during(s);
        return false;
    };
    bind(s.lTop, s.top);
    bind(s.lMid, s.mid);
    bind(s.lBottom, s.bottom);
    frames(1);  // only the scene and the dispatcher hold anything now: a stale pointer shows under ASan

    tap();
    EXPECT_THAT(take(), ElementsAreArray(c.first));
    tap();
    EXPECT_THAT(take(), ElementsAreArray(c.second));
}

// The orders the cases share. A removal is felt within the same dispatch, so a later listener that
// is removed is missing from the first tap already. An addition waits for the next event.
const Journal kAll = {"top.began", "mid.began", "bottom.began"};
const Journal kNoMid = {"top.began", "bottom.began"};
const Journal kNoTop = {"mid.began", "bottom.began"};

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerChangeTest,
    ::testing::Values(
        HandlerCase{"removes_itself", [](Stage& s) { s.dispatcher->removeEventListener(s.lTop); }, kAll,
                    kNoTop},
        HandlerCase{"removes_a_later_one", [](Stage& s) { s.dispatcher->removeEventListener(s.lMid); },
                    kNoMid, kNoMid},
        HandlerCase{"removes_everything",
                    [](Stage& s) { s.dispatcher->removeAllEventListeners(); },
                    {"top.began"},
                    {}},
        HandlerCase{"removes_and_readds_a_later_one",
                    [](Stage& s) {
                        s.dispatcher->removeEventListener(s.lMid);
                        // Adding lMid again is possible because a removed listener stays alive
                        // until the dispatch ends; the dispatcher held the last reference to it.
                        // It counts as new, so this tap skips it and the next one asks it again.
                        s.dispatcher->addEventListenerWithSceneGraphPriority(s.lMid, s.mid);
                    },
                    kNoMid, kAll},
        HandlerCase{"adds_one_that_asks_first",
                    [](Stage& s) { s.test->fix(s.test->touchListener("new"), -1); },
                    kAll,
                    {"new.began", "top.began", "mid.began", "bottom.began"}},
        HandlerCase{"cleans_up_its_own_node", [](Stage& s) { s.top->removeFromParent(); }, kAll, kNoTop},
        HandlerCase{"cleans_up_a_later_node", [](Stage& s) { s.mid->removeFromParent(); }, kNoMid, kNoMid},
        HandlerCase{"empties_the_scene", [](Stage& s) { s.scene->removeAllChildren(); }, {"top.began"}, {}},
        HandlerCase{"removes_from_a_nested_event",
                    [](Stage& s) {
                        // Added in the middle of a touch dispatch, yet heard by the custom event
                        // sent right after, because that is a dispatch of its own. It stays
                        // registered for the second tap, where nobody sends "nested".
                        s.dispatcher->addEventListenerWithFixedPriority(
                            EventListenerCustom::create(
                                "nested",
                                [&s](EventCustom*) { s.dispatcher->removeEventListener(s.lBottom); }),
                            1);
                        // The removal happens in the inner dispatch, and the outer one, still
                        // going through its listeners, has to respect it: bottom is not asked even
                        // on the first tap.
                        s.dispatcher->dispatchCustomEvent("nested");
                    },
                    {"top.began", "mid.began"},
                    {"top.began", "mid.began"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, AClaimerThatClosesItselfStillSwallows) {
    // Local z 1 puts the popup above "below", although "below" is added to the scene later. Its
    // listener is therefore asked first.
    Node* popup = node("popup", scene, 1);
    auto* close = touchListener("close", true, true);
    close->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("close.began");
        // Removes this listener while its own began is running. The true returned afterwards must
        // still claim and swallow, so "below" is not offered finger 1, and the later phases reach
        // nobody because the claimer is gone.
        popup->removeFromParent();
        return true;
    };
    bind(close, popup);
    bind(touchListener("below", true), node("below", scene));
    frames(1);

    dispatcher.dispatchTouch(TouchPhase::Began, 1, {});
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {});
    dispatcher.dispatchTouch(TouchPhase::Ended, 1, {});
    EXPECT_THAT(take(), ElementsAre("close.began"));
    tap(2);
    EXPECT_THAT(take(), ElementsAre("below.began", "below.ended"));
}

TEST_F(EventsTest, ARemovedListenerLivesUntilTheDispatchEnds) {
    auto* first = touchListener("first");
    auto* second = touchListener("second");
    WeakRef<EventListener> watch(second);
    // Starts as false, so the test also fails if the first handler never runs.
    bool aliveInside = false;
    first->onTouchBegan = [&](Touch*, Event*) {
        // After frames(1) the dispatcher holds the last lasting reference to `second`. The
        // listener must outlive this call, since the dispatch may still have it in its list, and
        // be freed once dispatchTouch() returns.
        dispatcher.removeEventListener(second);
        aliveInside = !watch.expired();
        return false;
    };
    fix(first, -1);
    fix(second, 1);
    frames(1);

    dispatcher.dispatchTouch(TouchPhase::Began, 1, {});
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(watch.expired());
    // The replaced began of `first` writes nothing, so an empty journal means that `second` was
    // not asked after its removal.
    EXPECT_THAT(journal, IsEmpty());
}

// --- the fade ------------------------------------------------------------------------------------

TEST_F(EventsTest, InputIsDroppedDuringTheFadeAndClaimsForgotten) {
    // Claims finger 1 before the fade, so the later checks can tell a dropped event from one that
    // nobody had claimed.
    fix(touchListener("fixed", true), -1);
    bind(touchListener("old"), node("old", scene));
    fix(keyListener("key"), 1);
    fix(EventListenerCustom::create("ping", [this](EventCustom*) { journal.push_back("ping"); }), 1);
    dispatcher.dispatchTouch(TouchPhase::Began, 1, {});
    EXPECT_THAT(take(), ElementsAre("fixed.began", "old.began"));

    Scene* next = Scene::create();
    // Bound while its scene is not yet shown. It should stay silent through the fade and be heard
    // once the new scene runs.
    bind(touchListener("next"), node("next", next));
    director->replaceScene(next, 0.4f);
    frames(1);
    ASSERT_TRUE(director->isInTransition());
    // Dropped although the fixed listener claimed this finger. The tap, the key and the
    // acceleration after it are dropped as well.
    dispatcher.dispatchTouch(TouchPhase::Moved, 1, {});
    tap(2);
    dispatcher.dispatchKey(KeyCode::Back, true);
    dispatcher.dispatchAcceleration({});
    dispatcher.dispatchCustomEvent("ping");  // notifications still flow
    EXPECT_THAT(take(), ElementsAre("ping"));

    // With the frame already stepped this makes 25 frames, 25/60 or about 0.417 s, just past the
    // 0.4 s fade.
    frames(24);
    ASSERT_FALSE(director->isInTransition());
    dispatcher.dispatchTouch(TouchPhase::Ended, 1, {});  // the finger from before the fade is forgotten
    tap(3);
    dispatcher.dispatchKey(KeyCode::Back, true);
    // Finger 1's end adds nothing. The new tap is claimed by the fixed listener, while "next"
    // notes its began and does not claim. The old scene's listener is silent.
    EXPECT_THAT(take(), ElementsAre("fixed.began", "next.began", "fixed.ended", "key.key"));
}

// --- keyboard and contact ------------------------------------------------------------------------

TEST_F(EventsTest, KeysReachEveryoneUntilPropagationStops) {
    // Keeps the key code beside the name, so the test also shows that each handler got the key
    // that was sent.
    std::vector<std::pair<std::string, KeyCode>> heard;
    auto listener = [&](const std::string& name, bool stops) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [&heard, name, stops](KeyCode k, Event* e) {
            heard.emplace_back(name + ".pressed", k);
            // Stops the event on a press but not on a release. The press therefore ends at
            // priority 2, and "late" at 5 and the node hear nothing of it.
            if (stops) e->stopPropagation();
        };
        l->onKeyReleased = [&heard, name](KeyCode k, Event*) { heard.emplace_back(name + ".released", k); };
        return l;
    };
    bind(listener("node", false), node("n", scene));
    fix(listener("late", false), 5);
    fix(listener("stopper", true), 2);

    dispatcher.dispatchKey(KeyCode::Backspace, true);
    // A release that nobody stops reaches all three: priority 2, then 5, then the node, since keys
    // go to fixed listeners before node-bound ones.
    dispatcher.dispatchKey(KeyCode::Back, false);
    const std::vector<std::pair<std::string, KeyCode>> expected = {{"stopper.pressed", KeyCode::Backspace},
                                                                   {"stopper.released", KeyCode::Back},
                                                                   {"late.released", KeyCode::Back},
                                                                   {"node.released", KeyCode::Back}};
    EXPECT_EQ(heard, expected);
}

// Begin and pre-solve alike: every listener is asked, and the bodies collide only if none says no.
TEST_F(EventsTest, ContactBeginAndPreSolveAreTheAndOfEveryAnswer) {
    struct Moment {
        const char* name;
        // Pointer to the handler member under test, so one loop can clear or set it by
        // `l->*m.handler` for begin and pre-solve alike.
        std::function<bool(PhysicsContact&)> EventListenerPhysicsContact::*handler;
        bool (*dispatch)(EventDispatcher&, PhysicsContact&);
    };
    const Moment moments[] = {
        {"begin", &EventListenerPhysicsContact::onContactBegin,
         [](EventDispatcher& d, PhysicsContact& c) { return d.dispatchContactBegin(c); }},
        {"pre-solve", &EventListenerPhysicsContact::onContactPreSolve,
         [](EventDispatcher& d, PhysicsContact& c) { return d.dispatchContactPreSolve(c); }},
    };
    struct Case {
        std::vector<int> answers;  // 1 yes, 0 no, -1 no handler
        bool collide;
    };
    // An empty list collides, since nobody says no. A listener without a handler has no vote: {-1,
    // 1} still collides and {-1, 0} does not.
    const Case cases[] = {{{}, true},   {{1}, true},        {{1, 1}, true},
                          {{0}, false}, {{1, 0, 1}, false}, {{-1, 1}, true}, {{-1, 0}, false}};
    for (const Moment& m : moments) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + " " + ::testing::PrintToString(c.answers));
            // Clears the previous case's listeners. They would be counted among this case's
            // answers, and their handlers refer to counters that went out of scope with the last
            // round.
            dispatcher.removeAllEventListeners();
            int asked = 0, handlers = 0, wrongMoment = 0;
            for (int a : c.answers) {
                auto* l = EventListenerPhysicsContact::create();
                // Every moment answers no unless it is the one asked: only that one may count.
                l->onContactBegin = l->onContactPreSolve = [&wrongMoment](PhysicsContact&) {
                    // Counts the call and answers no, so a handler asked at the wrong moment shows
                    // up twice: in the counter and as a collision refused.
                    return ++wrongMoment, false;
                };
                l->onContactPostSolve = [&wrongMoment](PhysicsContact&) { ++wrongMoment; };
                l->*m.handler = nullptr;
                if (a >= 0) {
                    ++handlers;
                    // The answer is captured by value because `a` changes with each turn of the
                    // loop, while the counter is shared. For {1, 0, 1} it reaches 3, equal to
                    // `handlers`, and the result is false.
                    l->*m.handler = [&asked, a](PhysicsContact&) { return ++asked, a == 1; };
                }
                fix(l, 1);
            }
            PhysicsContact contact;
            EXPECT_EQ(m.dispatch(dispatcher, contact), c.collide);
            EXPECT_EQ(asked, handlers);  // a "no" does not keep the others from being asked
            EXPECT_EQ(wrongMoment, 0);
        }
    }
}

TEST_F(EventsTest, PostSolveReachesEveryContactListenerFixedFirstAndOnlyThatMoment) {
    Node* a = node("a", scene);
    // Counts calls to the begin and pre-solve handlers, which a post-solve must leave at zero.
    int others = 0;
    auto contactListener = [&](const std::string& name) {
        auto* l = EventListenerPhysicsContact::create();
        l->onContactPostSolve = [this, name](PhysicsContact&) { journal.push_back(name); };
        l->onContactBegin = l->onContactPreSolve = [&others](PhysicsContact&) { return ++others, true; };
        return l;
    };
    bind(contactListener("a"), a);
    fix(contactListener("f+1"), 1);
    fix(EventListenerPhysicsContact::create(), 2);  // no handler at all: skipped
    fix(contactListener("f-1"), -1);
    PhysicsContact contact;
    dispatcher.dispatchContactPostSolve(contact);
    // The node's listener was registered first but comes last: fixed listeners go first, by rising
    // priority, and the node-bound one follows.
    EXPECT_EQ(take(), (Journal{"f-1", "f+1", "a"}));
    EXPECT_EQ(others, 0);
}

TEST_F(EventsTest, ANodesListenersAreItsOwnOldestFirstUntilItsCleanup) {
    Node* a = node("a", scene);
    Node* b = node("b", scene);
    auto* touch = touchListener("a");
    auto* contact = EventListenerPhysicsContact::create();
    bind(touch, a);
    bind(keyListener("b"), b);
    // Bound to the first node after the second node's listener, so the list has to be sorted out
    // by node. It is expected as touch then contact, oldest first, unlike the order of asking,
    // where a node's newer listener goes first.
    bind(contact, a);
    // A fixed listener belongs to no node, so it must not turn up in any of the lists below.
    fix(keyListener("fixed"), 1);
    EXPECT_EQ(dispatcher.listenersOf(a), (std::vector<EventListener*>{touch, contact}));
    EXPECT_EQ(dispatcher.listenersOf(b).size(), 1u);
    EXPECT_TRUE(dispatcher.listenersOf(scene).empty());

    dispatcher.removeEventListener(touch);
    EXPECT_EQ(dispatcher.listenersOf(a), (std::vector<EventListener*>{contact}));
    // Cleanup empties the node's list. No frame has been stepped, so the pool still holds the node
    // and its pointer can be used for the last lookup.
    a->removeFromParent();
    EXPECT_TRUE(dispatcher.listenersOf(a).empty());
}

}  // namespace
