/*
 * Lays a leave-the-game panel over a host screen and drives it from the Back key and from taps.
 * init() either builds a plain panel at once through loadDefault() or waits for the server and
 * builds in onHttpRequestCompleted(); until one of these has run, notReady turns taps away and
 * Back is not listened for. After that Back switches between openPanel() and closePanel(), which
 * undo each other's changes to the banner, the host's touches and its menu. The ExitPanel member
 * does the building, the sliding and the hit testing.
 */
#include "promotion/exitMenu.h"

#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Menu.h"
#include "engine/store/Settings.h"
#include "scenes/base/ParentalGate.h"
#include "promotion/Promotion.h"

using namespace tl;

namespace {

constexpr int kKeyPriority = 3;
constexpr float kTouchesBackAfter = 0.5f;

bool flag(const char* key) { return Settings::instance().getBool(key, false); }

}  // namespace

exitMenu* exitMenu::createExitMenu(Menu* menu, loadAd* host) { return create(menu, host); }

// Returns null, with nothing attached, when there is no host or no panel could be made, so the
// result has to be checked before use.
exitMenu* exitMenu::addExitPanel(Menu* menu, loadAd* host) {
    constexpr int kZ = 25;
    constexpr int kGlobalZ = 20;
    exitMenu* panel = host ? createExitMenu(menu, host) : nullptr;
    if (!panel) return nullptr;
    host->addChild(panel, kZ);
    panel->setGlobalZOrder(kGlobalZ);
    return panel;
}

exitMenu* exitMenu::create(Menu* menu, loadAd* host) { return makeAutoreleased<exitMenu>(menu, host); }

// After onExit() the listener is already dropped; this covers a layer destroyed while it still
// holds a registered one.
exitMenu::~exitMenu() {
    if (keyListener && keyListener->isRegistered()) EventDispatcher::instance().removeEventListener(keyListener.get());
}

bool exitMenu::init(Menu* hostMenu, loadAd* hostScreen) {
    if (!Layer::init()) return false;
    menu = hostMenu;
    host = hostScreen;
    onMainMenu = flag(keys::isOnMain);
    loading = flag(keys::isOnLoading);
    // Read once, before callForLinks(): an image that finishes downloading later does not change
    // this panel, only one made afterwards.
    imageReady = flag(keys::downloadExitImageComplete);

    touchListener = listenToTouches([this](Touch* t, Event* e) { return onTouchBegan(t, e); });

    Promotion::instance()->callForLinks();
    layOutBanner();

    notReady = true;
    if (!imageReady) {
        loadDefault();
    } else {
        ExitPanel::askServer(this, [this](network::HttpResponse* r) { onHttpRequestCompleted(nullptr, r); });
    }
    return true;
}

// The banner comes back over the screen, except where a full-screen panel owns the top: the main
// menu and the ad-loading overlay.
void exitMenu::layOutBanner() {
    // The order counts: showAd goes out first, so on the main menu or under the loading overlay
    // the hideAd below has the last word, and the host's vertical scale ends at 1 whatever
    // setSceneScale() made it.
    SendMessageWithParams("showAd", nullptr);
    setSceneScale(host);
    if (onMainMenu || loading) {
        SendMessageWithParams("hideAd", nullptr);
        if (host) host->setScaleY(1.0f);
    }
}

void exitMenu::listenForBack() {
    if (keyListener) return;
    keyListener = Animations::listenForBack(kKeyPriority, [this] { onKeyReleased(KeyCode::Back, nullptr); });
}

void exitMenu::loadDefault() {
    notReady = false;
    open = false;
    listenForBack();
    panel.buildDefault();
}

// A failed answer ends here too: the panel is built one way or another, then taps and Back are let
// in, so a server that is down does not leave the screen without its exit question.
void exitMenu::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse* response) {
    panel.buildFromAnswer(response, imageReady);
    notReady = false;
    listenForBack();
    open = false;
}

void exitMenu::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back && key != KeyCode::Backspace) return;
    if (open) {
        closePanel();
    } else {
        openPanel();
    }
}

void exitMenu::openPanel() {
    // The icon row is settled before playIn(), so it does not change while the panel slides in.
    panel.drawIconRow();
    open = true;
    SendMessageWithParams("hideAd", nullptr);
    if (host) host->setScaleY(1.0f);
    disableSceneTouch();
    // Nothing beneath hears a touch while the question is up, the level-up panel's and the wardrobe's
    // buttons included, and a drag under way stops here.
    panel.takeScreen([this](Touch* touch) { onTouchBegan(touch, nullptr); });
    panel.playIn();
    if (menu) menu->setEnabled(false);
}

void exitMenu::closePanel(bool reopenTouchesLater) {
    open = false;
    panel.giveScreenBack();
    // Read again because the overlay may have come or gone since init(); onMainMenu keeps the
    // value it had then.
    loading = flag(keys::isOnLoading);
    layOutBanner();
    if (reopenTouchesLater) runSteps(this, {{kTouchesBackAfter, [this] { enableSceneTouch(); }}});
    panel.playOut();
    if (menu) menu->setEnabled(true);
}

void exitMenu::openAppOfIcon(int column) {
    closePanel(false);
    const std::string app = panel.appOfIcon(column);
    runSteps(this, {
                       {0, [this, app] {
                            ParentalGate::openLink(ExitPanel::kStorePage + app);
                            open = false;
                        }},
                       {kTouchesBackAfter, [this] { enableSceneTouch(); }},
                   });
}

bool exitMenu::onTouchBegan(Touch* touch, Event*) {
    if (notReady) return false;
    for (ExitPanel::Button button : panel.buttonsAt(touch->getLocation())) {
        switch (button) {
            case ExitPanel::Button::No: closePanel(); break;
            case ExitPanel::Button::RateUs:
                closePanel();
                ParentalGate::openLink(std::string(ExitPanel::kStorePage) + ExitPanel::kThisGame);
                break;
            case ExitPanel::Button::Icon0: openAppOfIcon(0); break;
            case ExitPanel::Button::Icon1: openAppOfIcon(1); break;
            case ExitPanel::Button::Yes: Director::getInstance()->end(); break;
        }
    }
    // Never claimed: the screen underneath still hears it, through its own gate.
    return false;
}

void exitMenu::onExit() {
    loadAd::onExit();
    panel.giveScreenBack();
    if (keyListener && keyListener->isRegistered()) EventDispatcher::instance().removeEventListener(keyListener.get());
    keyListener = nullptr;
}
