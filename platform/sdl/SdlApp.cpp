/*
 * Turns an app description into a running game, feeds it input and takes it down again. Input goes
 * through two stages: `pollEvents` drains SDL's queue through `translate`, which keeps the
 * followed press in a `Pointer`, and hands each resulting event to the caller's callback. A
 * `Delivery`, called from there, passes touches and keys to the engine's dispatcher unless its
 * filter keeps them. Touch positions are converted through the director's view, so a view must
 * exist before touch events are translated.
 */
#include "platform/sdl/SdlApp.h"

#include "app/GameApp.h"
#include "common/Screens.h"
#include "common/Servers.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/View.h"
#include "engine/media/Audio.h"
#include "engine/media/Capture.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"
#include "platform/sdl/SdlKeys.h"
#include "scenes/base/ParentalGate.h"

namespace sdlapp {

const screens::Screen* startScreen(const std::string& className) {
    const screens::Screen* screen = screens::find(className);
    // A screen can be in the table without a `create`; it counts as not found here.
    return screen && screen->create ? screen : nullptr;
}

bool start(const AppDescription& app) {
    tl::setLogVerbose(app.verbose);
    // Seeded before the game's init and launch, so what they draw already comes from this seed.
    tl::Random::seedAll(app.seed);
    auto& files = tl::FileUtils::instance();
    files.setDefaultResourceRoot(app.assets);
    files.setWritablePath(app.data);
    // Asked once the writable path is set, and before settings are opened there, so a refused
    // folder has no settings opened in it.
    if (app.claimData && !app.claimData(files.writablePath())) return false;

    auto& settings = tl::Settings::instance();
    settings.open(files.writablePath());
    settings.setWriteObserver(app.onSettingWritten);
    tl::setCaptureObserver(app.onCapture);

    tl::AudioEngine::setBackend(app.audio);
    // The lookup runs when a sound is asked for, so it uses the folders in force at that moment.
    tl::AudioEngine::setPathResolver(
        [](const std::string& name) { return tl::FileUtils::instance().fullPathForFilename(name); });

    auto* director = tl::Director::getInstance();
    if (app.frame) director->setOpenGLView(tl::View::create(GameApp::kViewName, {app.frame->x, app.frame->y}));
    // Servers and gate are set before the init and the launch, which can then already rely on
    // them.
    setPromotionServer(app.promoUrl);
    servers().privacyPage = app.privacyUrl;
    ParentalGate::setOn(app.parentalGate);
    tessaloo_app_init();
    tl::lifecycle::launch();
    if (app.start) GameApp::startOn(*app.start);
    // The launch may set the view's frame from the window's defaults: the platform's size stands.
    if (app.frame) director->getOpenGLView()->setFrameSize({app.frame->x, app.frame->y});
    return true;
}

// The observers stay on through the shutdown and the flush, so settings written that late still
// reach the platform. The audio backend is let go last, after the reset, so the object given to
// `start` must live until this returns.
void end() {
    GameApp::shutdown();
    tl::network::HttpClient::destroyInstance();
    auto& settings = tl::Settings::instance();
    settings.flush();
    settings.setWriteObserver(nullptr);
    tl::setCaptureObserver(nullptr);
    // A gate still up as the game ends is no refusal of the player's.
    ParentalGate::setObserver(nullptr);
    tl::Director::getInstance()->reset();
    tl::AudioEngine::setBackend(nullptr);
}

std::optional<AppEvent> translate(const SDL_Event& e, Pointer& pointer, tl::Vec2 window) {
    using Type = AppEvent::Type;
    auto at = [](float x, float y) {
        return tl::Director::getInstance()->getOpenGLView()->frameToDesign({x, y});
    };
    auto touch = [](Type type, tl::Vec2 p) { return AppEvent{type, p}; };
    switch (e.type) {
        case SDL_QUIT: return AppEvent{Type::Quit};
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) return AppEvent{Type::Background};
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) return AppEvent{Type::Foreground};
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                AppEvent resized{Type::Resized};
                resized.width = e.window.data1;
                resized.height = e.window.data2;
                return resized;
            }
            return std::nullopt;
        // A finger also arrives as a mouse; that copy is left out so one touch is one touch.
        case SDL_MOUSEBUTTONDOWN:
            // A press dropped here leaves `mouseDown` false, so its moves and its release are
            // dropped below as well.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || pointer.fingerDown)
                return std::nullopt;
            pointer.mouseDown = true;
            return touch(Type::TouchBegan, at(e.button.x, e.button.y));
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !pointer.mouseDown) return std::nullopt;
            return touch(Type::TouchMoved, at(e.motion.x, e.motion.y));
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !pointer.mouseDown)
                return std::nullopt;
            pointer.mouseDown = false;
            return touch(Type::TouchEnded, at(e.button.x, e.button.y));
        // The first finger is the game's; fingers come in 0..1 of the window.
        case SDL_FINGERDOWN:
            // Later fingers are ignored, and one still down when the first lifts does not take
            // over: a new touch needs a new press.
            if (pointer.fingerDown || pointer.mouseDown) return std::nullopt;
            pointer.fingerDown = true;
            pointer.finger = e.tfinger.fingerId;
            // A finger at 0.5, 0.25 in an 800 by 600 window is at 400, 150 before the view turns
            // that into design points.
            return touch(Type::TouchBegan, at(e.tfinger.x * window.x, e.tfinger.y * window.y));
        case SDL_FINGERMOTION:
            if (!pointer.fingerDown || e.tfinger.fingerId != pointer.finger) return std::nullopt;
            return touch(Type::TouchMoved, at(e.tfinger.x * window.x, e.tfinger.y * window.y));
        case SDL_FINGERUP:
            if (!pointer.fingerDown || e.tfinger.fingerId != pointer.finger) return std::nullopt;
            pointer.fingerDown = false;
            return touch(Type::TouchEnded, at(e.tfinger.x * window.x, e.tfinger.y * window.y));
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives one KeyDown and one KeyUp, however long it repeats.
            if (e.key.repeat) return std::nullopt;
            AppEvent key{e.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp};
            // Keys the game has no name for still go on, as `Other`.
            key.key = keyFromSdl(e.key.keysym.sym);
            return key;
        }
        default: return std::nullopt;
    }
}

void pollEvents(Pointer& pointer, tl::Vec2 window, const std::function<void(const AppEvent&)>& onEvent) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (auto event = translate(e, pointer, window)) onEvent(*event);
}

void Delivery::operator()(const AppEvent& e) {
    using Type = AppEvent::Type;
    switch (e.type) {
        case Type::TouchBegan: touch(tl::TouchPhase::Began, e.point); break;
        case Type::TouchMoved: touch(tl::TouchPhase::Moved, e.point); break;
        case Type::TouchEnded: touch(tl::TouchPhase::Ended, e.point); break;
        case Type::KeyDown: key(e.key, true); break;
        case Type::KeyUp: key(e.key, false); break;
        // The filter is not asked about these two: the game hears them even with something laid
        // over it.
        case Type::Background: tl::lifecycle::enterBackground(); break;
        case Type::Foreground: tl::lifecycle::enterForeground(); break;
        case Type::Quit:
        case Type::Resized: break;
    }
}

// The filter is asked at every phase, so it can take over in the middle of a drag. If the game got
// Began at 100, 200 and Moved at 110, 200 and the filter takes the next move, the game gets
// Cancelled at 110, 200, the last point it saw, and nothing for that move.
void Delivery::touch(tl::TouchPhase phase, tl::Vec2 p) {
    auto& events = tl::EventDispatcher::instance();
    if (filter_ && filter_->offerTouch(phase, p)) {
        // Whatever came over the game took the finger: the game's own touch is cancelled, not left
        // hanging.
        if (gameTouching_) events.dispatchTouch(tl::TouchPhase::Cancelled, 0, gameFinger_);
        // Cleared so that further phases the filter takes don't cancel the same touch again.
        gameTouching_ = false;
        return;
    }
    events.dispatchTouch(phase, 0, p);
    gameFinger_ = p;
    // After Ended the game holds nothing, so a touch the filter takes next sends no Cancelled.
    gameTouching_ = phase == tl::TouchPhase::Began || phase == tl::TouchPhase::Moved;
}

// Nothing is remembered between calls: the filter answers for the press and the release
// separately.
void Delivery::key(tl::KeyCode k, bool pressed) {
    if (filter_ && filter_->offerKey(k, pressed)) return;
    tl::EventDispatcher::instance().dispatchKey(k, pressed);
}

}  // namespace sdlapp
