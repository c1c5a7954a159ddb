// SDL's events as the game hears them, the same in the window and the page: one finger (the left
// mouse button or the first finger on the glass), Escape and Back as Back, the window's doings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "platform/sdl/SdlApp.h"
#include "support/Harness.h"

using namespace sdlapp;
using Type = AppEvent::Type;

namespace {

// SDL_Event is a union, so only the member that matches the type is filled: motion for a move,
// button for a press or release. A move therefore drops the button argument. The which argument
// tells a real mouse (0 here) from the copy SDL makes of a finger, marked SDL_TOUCH_MOUSEID.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Unlike the mouse's pixels, x and y are fractions of the window from 0 to 1, with y down from the
// top. In the 320x480 window, (0.25, 0.5) is pixel (80, 240), which the game hears as 160,480.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A nonzero repeat marks the key-downs SDL sends while a key is held.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// The two data fields carry the new size for a size change and the new position for a move;
// minimise and restore leave them at 0.
SDL_Event windowEvent(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

// Flattens a translated event to one string, so a table row can hold its whole expectation; "-"
// stands for an event that yields nothing.
std::string describe(const std::optional<AppEvent>& e) {
    if (!e) return "-";
    // The cast cuts fractions off, so a point slightly below a whole number would read one lower.
    // Both lambdas dereference e and may only be called after the empty check above.
    auto at = [&] { return " " + std::to_string(int(e->point.x)) + "," + std::to_string(int(e->point.y)); };
    auto keyName = [&] {
        return std::string(e->key == tl::KeyCode::Back ? " back" : e->key == tl::KeyCode::Backspace ? " backspace" : " other");
    };
    switch (e->type) {
        case Type::TouchBegan: return "began" + at();
        case Type::TouchMoved: return "moved" + at();
        case Type::TouchEnded: return "ended" + at();
        case Type::KeyDown: return "down" + keyName();
        case Type::KeyUp: return "up" + keyName();
        case Type::Quit: return "quit";
        case Type::Background: return "background";
        case Type::Foreground: return "foreground";
        case Type::Resized: return "resized " + std::to_string(e->width) + "x" + std::to_string(e->height);
    }
    // Reached only by a type with no case above. With no default in the switch, compilers that
    // warn about unhandled enumerators can point out a newly added one.
    return "?";
}

class SdlEventsTest : public ::testing::Test {
protected:
    // The launch comes first, as the frame size is set on the director's view afterwards.
    void SetUp() override {
        h.launch();
        // A window half the design space's size: a pixel is two design points, y up from the bottom.
        tl::Director::getInstance()->getOpenGLView()->setFrameSize({320, 480});
    }
    test::Harness h;
    Pointer pointer;
    // Must equal the frame size given in SetUp, or the points expected in the table no longer
    // hold.
    const tl::Vec2 window{320, 480};
};

// One row a step, in order: the pointer's state carries from row to row.
TEST_F(SdlEventsTest, EventsBecomeOneFingerAndTheKeys) {
    struct Step {
        const char* what;
        SDL_Event event;
        const char* heard;
    } steps[] = {
        {"a move with no button down", mouse(SDL_MOUSEMOTION, 5, 5), "-"},
        {"the right button", mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), "-"},
        {"the left button", mouse(SDL_MOUSEBUTTONDOWN, 10, 20), "began 20,920"},
        {"a finger while the mouse holds the touch", finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), "-"},
        {"a drag", mouse(SDL_MOUSEMOTION, 100, 240), "moved 200,480"},
        {"the left button let go", mouse(SDL_MOUSEBUTTONUP, 160, 480), "ended 320,0"},
        {"a second let-go", mouse(SDL_MOUSEBUTTONUP, 160, 480), "-"},
        // SDL sends a finger's copy as a mouse before the finger itself.
        {"a finger's copy as a mouse", mouse(SDL_MOUSEBUTTONDOWN, 80, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), "-"},
        {"the copy moving", mouse(SDL_MOUSEMOTION, 90, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), "-"},
        {"a finger", finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), "began 160,480"},
        {"a second finger", finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), "-"},
        {"the second finger moving", finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), "-"},
        {"the first finger moving", finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f), "moved 320,720"},
        {"the mouse while a finger holds the touch", mouse(SDL_MOUSEBUTTONDOWN, 1, 1), "-"},
        {"the second finger up", finger(SDL_FINGERUP, 8, 0.8f, 0.8f), "-"},
        {"the first finger up", finger(SDL_FINGERUP, 7, 0.5f, 0.25f), "ended 320,720"},
        {"Escape", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), "down back"},
        {"Escape held", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1), "-"},
        {"Escape let go", keyEvent(SDL_KEYUP, SDLK_ESCAPE), "up back"},
        {"Android's Back", keyEvent(SDL_KEYUP, SDLK_AC_BACK), "up back"},
        {"Backspace", keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), "down backspace"},
        {"another key", keyEvent(SDL_KEYDOWN, SDLK_a), "down other"},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), "background"},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), "foreground"},
        {"resized", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 600), "resized 400x600"},
        {"moved", windowEvent(SDL_WINDOWEVENT_MOVED, 3, 3), "-"},
        {"closed", SDL_Event{SDL_QUIT}, "quit"},
    };
    // A failed row does not stop the loop, and its wrong pointer state can make later rows fail
    // too, so look at the first failure first.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Rows that expect "-" are translated as well, since they may change the pointer. Mouse
        // pixel (10, 20) becomes x 10 * 2 = 20 and y (480 - 20) * 2 = 920.
        EXPECT_EQ(describe(translate(s.event, pointer, window)), s.heard);
    }
}

// Into the game through the filter: a touch that something over the game takes cancels the game's own.
class Taker : public InputFilter {
public:
    // Gives the same answer for every phase and point, so a test can switch from passing to taking
    // in the middle of a touch.
    bool offerTouch(tl::TouchPhase, tl::Vec2) override { return taking; }
    bool offerKey(tl::KeyCode, bool) override { return taking; }
    bool taking = false;
};

TEST_F(SdlEventsTest, ATouchAnAdTakesIsCancelledInTheGame) {
    std::vector<std::string> heard;
    auto* listener = tl::EventListenerTouchOneByOne::create();
    // The comma logs the call and then makes true the lambda's result, by which the listener
    // claims the touch and hears what follows.
    listener->onTouchBegan = [&](tl::Touch*, tl::Event*) { return heard.push_back("began"), true; };
    listener->onTouchMoved = [&](tl::Touch*, tl::Event*) { heard.push_back("moved"); };
    listener->onTouchEnded = [&](tl::Touch*, tl::Event*) { heard.push_back("ended"); };
    listener->onTouchCancelled = [&](tl::Touch*, tl::Event*) { heard.push_back("cancelled"); };
    tl::EventDispatcher::instance().addEventListenerWithFixedPriority(listener, -1);
    Taker ad;
    // The filter is passed by address and its flag is changed later, so it is declared first and
    // outlives the delivery.
    Delivery deliver(&ad);
    deliver({Type::TouchBegan, {10, 10}});
    deliver({Type::TouchMoved, {12, 10}});
    ad.taking = true;  // an interstitial comes over the game
    deliver({Type::TouchMoved, {14, 10}});
    deliver({Type::TouchEnded, {14, 10}});
    // The first taken move turns into the cancel and is not heard as a move. The taken end adds
    // nothing: neither an "ended" nor a second "cancelled".
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

}  // namespace
