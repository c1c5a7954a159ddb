// The boot both SDL programs share, the desktop's tessaloo and the web page: one description of the
// app, one start, one end, and one way SDL's events become the engine's touches and keys.
//
// What a platform supplies, and nothing else:
//   1. the loop's owner: it calls `pollEvents` and then steps the director, once a frame;
//   2. a window or a canvas with an SDL renderer, and its size in pixels (`AppDescription::frame`);
//   3. where the assets and the writable folder are (`assets`, `data`), and whether it may have the
//      folder (`claimData`: the desktop's lock);
//   4. the engine's platform interfaces (URL opener, bridge transport, quit), installed before `start`;
//   5. the audio backend (`audio`);
//   6. what it keeps of settings written and photos taken (`onSettingWritten`, `onCapture`);
//   7. its `onEvent`: what each translated event does (usually `deliver` into the game, after the
//      platform's own look at it: an ad over the game, a recording).
// The boot does the rest in the same order on every platform: log level, random source, folders,
// settings, audio, view, servers, parental gate, the start hook, the launch, the first screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/events/EventDispatcher.h"

namespace tl {
class AudioBackend;
}
namespace screens {
struct Screen;
}

namespace sdlapp {

// Something laid over the game that sees input before it does (the desktop's simulated ad host):
// answering true keeps the touch or key from the game, as an ad shown over a phone's game takes
// every touch.
class InputFilter {
public:
    virtual ~InputFilter() = default;
    virtual bool offerTouch(tl::TouchPhase phase, tl::Vec2 designPoint) = 0;
    virtual bool offerKey(tl::KeyCode key, bool pressed) = 0;
};

// One thing that happened to the app, in the game's terms: a touch at a design point, a key, the
// window's doings.
struct AppEvent {
    enum class Type { TouchBegan, TouchMoved, TouchEnded, KeyDown, KeyUp, Quit, Background, Foreground, Resized };
    AppEvent(Type t, tl::Vec2 p = {}) : type(t), point(p) {}
    Type type;
    tl::Vec2 point;                       // touches: in design points
    tl::KeyCode key = tl::KeyCode::Other;  // keys
    int width = 0, height = 0;            // Resized: the window's new size in pixels
};

struct AppDescription {
    uint64_t seed = 0;
    std::string assets, data;
    // The window's or canvas's size in pixels; none: no view yet (a headless run makes its own).
    std::optional<tl::Vec2> frame;
    std::string promoUrl, privacyUrl;
    bool parentalGate = true;
    bool verbose = false;
    const screens::Screen* start = nullptr;  // --start: straight to this screen after the launch
    tl::AudioBackend* audio = nullptr;
    std::function<bool(const std::string& writablePath)> claimData;  // false: the game does not start
    std::function<void(const std::string& key, const std::string& value)> onSettingWritten;
    std::function<void(bool ok, const std::string& path)> onCapture;
    std::function<void(const AppEvent&)> onEvent;
};

// The screen a --start names, or null when the game has none of that name that can be shown.
const screens::Screen* startScreen(const std::string& className);

// Everything up to the first screen. False when `claimData` refused the folder (nothing started).
bool start(const AppDescription& app);
// What the game ends with, in that order: no transfer outlives it, the settings reach the disk, no
// observer hears a torn-down game, the engine is reset.
void end();

// The one finger the game follows: the left mouse button, or the first finger on a touch screen
// (whose copy as a mouse is left out, so one touch is one touch).
struct Pointer {
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
};

// An SDL event in the game's terms; nothing for what the game does not hear. `window` is the window's
// (or canvas's) size in pixels, for fingers, which SDL gives as fractions of it.
std::optional<AppEvent> translate(const SDL_Event& e, Pointer& pointer, tl::Vec2 window);
// Drains SDL's queue, each event the game hears handed to `onEvent`.
void pollEvents(Pointer& pointer, tl::Vec2 window, const std::function<void(const AppEvent&)>& onEvent);

// Into the engine: touches and keys (through `filter` first, if any), background and foreground.
// Quit and Resized are the platform's own.
class Delivery {
public:
    explicit Delivery(InputFilter* filter = nullptr) : filter_(filter) {}
    void operator()(const AppEvent& e);
    void touch(tl::TouchPhase phase, tl::Vec2 designPoint);
    void key(tl::KeyCode key, bool pressed);

private:
    InputFilter* filter_;
    bool gameTouching_ = false;  // the game holds a touch that began here
    tl::Vec2 gameFinger_;
};

}  // namespace sdlapp
