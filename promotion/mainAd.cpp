/*
 * Runs the promotional layer over the main menu: a privacy card, a featured-app card, a cycling
 * new-apps icon and the exit panel. init() looks up the nodes, then starts two independent
 * branches: the cards go through loadDefault() or onHttpRequestCompleted(), the exit panel through
 * loadDefault2() or onHttpRequestCompleted2(). Later input arrives in onTouchBegan() and
 * onKeyReleased(), which choose what to open or close from shared flags such as privacyShown,
 * exitOpen and exitWaiting. Feed text and image paths are read from the settings store, where
 * Promotion puts them.
 */
#include "promotion/mainAd.h"

#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"
#include "promotion/Promotion.h"
#include "scenes/base/ParentalGate.h"

using namespace tl;

namespace {

constexpr int kPanelGlobalZ = 20;
constexpr int kKeyPriority = 3;
constexpr float kAnimationDelay = 0.1f;
constexpr float kTouchesBackAfter = 0.5f;
constexpr float kNewAppEvery = 0.7f;
constexpr int kIn = 250;  // a panel whose opacity is above this has fully come in

bool flag(const char* key) { return Settings::instance().getBool(key, false); }
void store(const char* key, bool value) { Settings::instance().setBool(key, value); }

// The bounding box is measured in the parent's space, so the point must be converted first. A null
// node is never hit, which lets callers pass nodes the scene turned out not to have.
bool in(Node* node, Vec2 pointInParent) { return node && node->getBoundingBox().containsPoint(pointInParent); }

// The point in the space `node` is placed in.
Vec2 inParentOf(Node* node, Vec2 world) {
    return node && node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

}  // namespace

mainAd* mainAd::createmainAd(Menu* menu, loadAd* host) { return create(menu, host); }

mainAd* mainAd::create(Menu* menu, loadAd* host) { return makeAutoreleased<mainAd>(menu, host); }

mainAd::~mainAd() {
    if (keyListener && keyListener->isRegistered()) EventDispatcher::instance().removeEventListener(keyListener.get());
}

bool mainAd::init(Menu* hostMenu, loadAd* hostScreen) {
    if (!Layer::init()) return false;
    menu = hostMenu;
    host = hostScreen;
    // Side of one cell of the new-apps sheet: two by two of them make up the 240 x 240 the sheet
    // is shown at.
    cellSize = 120;
    onMainMenu = flag(keys::isOnMain);
    // The three ready flags are taken once here. An image that arrives while this layer is up is
    // not picked up by it; the next layer made will see it.
    exitImageReady = flag(keys::downloadExitImageComplete);
    featuredReady = flag(keys::downloadAdImageComplete);
    sheetReady = flag(keys::downloadThumbImageComplete);

    touchListener = listenToTouches([this](Touch* t, Event* e) { return onTouchBegan(t, e); });

    store(keys::isAdShowing, false);
    // Holds Back off the exit panel in some states until that panel's branch has settled;
    // onKeyReleased() shows where it counts.
    exitWaiting = true;
    exitOpen = false;
    privacyShown = false;
    privacyButtonSwitch = false;
    privacyPanelSwitch = true;

    root = loadScene("mainAdPort.csb");
    if (root) {
        root->setPosition({320, 480});
        root->setAnchorPoint({0.5f, 0.5f});
        root->setGlobalZOrder(kPanelGlobalZ);
        addChild(root, 0);
        timeline = loadTimeline("mainAdPort.csb");
        if (timeline) {
            root->runAction(timeline);
            // Held at the first frame, so nothing moves until one of the named clips is played.
            timeline->gotoFrameAndPause(0);
        }
        // A missing node, or one that is not a Sprite, gives null here, and the code below treats
        // that element as absent.
        ad = dynamic_cast<Sprite*>(findByPath(root, "ad"));
        adClose = findByPath(root, "ad/cross");
        newApps = dynamic_cast<Sprite*>(findByPath(root, "newImg"));
        newAppsFrame = findByPath(root, "newImg/newAppImages");
        privacyButton = findByPath(root, "privacyBtn");
        modal = findByPath(root, "modal");
        privacyClose = findByPath(root, "modal/cross");
        privacyLink = findByPath(root, "modal/link");
        privacyOk = findByPath(root, "modal/btnOk");
    }
    // Opacity 0 matters as well as the visibility: featuredIsIn() looks at opacity alone, so a
    // card without its image must not read as shown.
    if (!featuredReady && ad) {
        ad->setVisible(false);
        ad->setOpacity(0);
    }
    if (!sheetReady && newApps) {
        newApps->setVisible(false);
        newApps->setOpacity(0);
    }
    runSteps(this, {{1, [this] { enableSceneTouch(); }}});

    // "NULL" stands both for a feed never stored and for one Promotion::errorCallback() has
    // forgotten because the featured image failed. Either way the default privacy card comes up
    // and no request is sent.
    const std::string cached = Settings::instance().getString(keys::rulesMetaResponce, "NULL");
    if (cached == "NULL" || !servers().hasPromotion()) {
        loadDefault();
    } else {
        // The answer may come after this layer has gone; the weak reference then gives null and
        // the answer is dropped.
        WeakRef<mainAd> self(this);
        promotion::askForFeed(promotion::kPromotionFeedPath, [self](network::HttpClient* c, network::HttpResponse* r) {
            if (mainAd* layer = self.get()) layer->onHttpRequestCompleted(c, r);
        });
    }

    firstBackDone = false;
    if (!exitImageReady) {
        loadDefault2();
    } else {
        ExitPanel::askServer(this, [this](network::HttpResponse* r) { onHttpRequestCompleted2(nullptr, r); });
    }
    return true;
}

// Needs the nodes and the timeline already looked up. privacyShown is set at once, not when the
// clip starts 0.1 s later, so a Back pressed in between already counts the card as up.
void mainAd::loadDefault() {
    if (privacyButton) privacyButton->setVisible(false);
    enableSceneTouch();
    setScaleY(1.0f);
    store(keys::isAdShowing, true);
    privacyShown = true;
    runSteps(this, {{kAnimationDelay, [this] {
                         if (timeline) timeline->play("policyInComing", false);
                     }}});
}

// The answer only shows whether the server can be reached: its body is not read, and the feed
// parsed below is the text in the settings store.
void mainAd::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse* response) {
    if (!response || response->getResponseCode() != 200) {
        loadDefault();
        return;
    }
    auto& settings = Settings::instance();
    const std::string text = settings.getString(keys::rulesMetaResponce, "NULL");
    // Checked again although init() did so: a failed image download can write "NULL" while the
    // request is on its way.
    if (text.empty() || text == "NULL") {
        if (newApps) newApps->setOpacity(0);
        loadDefault();
        return;
    }
    feed = promotion::parsePromotionFeed(text);
    privacyButtonSwitch = feed.privacyButtonOn;
    privacyPanelSwitch = feed.privacyPanelOn;
    // A field that is not a number leaves the stored value alone: with "abc" in field 3, useCase
    // keeps what it had.
    if (feed.useCase) settings.setInt(keys::useCase, *feed.useCase);
    if (feed.load) settings.setInt(keys::load, *feed.load);
    if (feed.show) settings.setInt(keys::show, *feed.show);

    const std::string sheet = settings.getString(keys::newImagePath, "NULL");
    // setTexture() comes last in the chain, so loading is tried only for an image marked complete,
    // with a known path and a sprite to put it on.
    if (sheetReady && sheet != "NULL" && newApps && newApps->setTexture(sheet)) {
        newAppsCell = 0;
        showNewAppsCell();
        newApps->setVisible(true);
        newApps->setOpacity(255);
        if (newAppsFrame) {
            newAppsFrame->setPosition({60.22f, 67.58f});
            newAppsFrame->setVisible(true);
            newAppsFrame->setOpacity(255);
        }
        animateNewApps();
    } else if (newApps) {
        // A sheet that is not there or will not load is no sheet: no placeholder that opens an app.
        newApps->setVisible(false);
        newApps->setOpacity(0);
    }

    // The privacy button by the two switches; both on leaves everything as it was.
    if (!(privacyButtonSwitch && privacyPanelSwitch)) {
        if (privacyButton) privacyButton->setVisible(privacyButtonSwitch);
        store(keys::isAdShowing, true);
    }

    const std::string featured = settings.getString(keys::adImagePath, "NULL");
    if (featuredReady && featured != "NULL" && ad && ad->setTexture(featured)) {
        ad->setVisible(true);
        enableSceneTouch();
        // The switches choose the clip: button off with panel on slides in the privacy card; panel
        // off brings in the featured app, whatever the button says; both on plays nothing.
        runSteps(this, {{kAnimationDelay, [this] {
                             if (!timeline) return;
                             if (privacyButtonSwitch && privacyPanelSwitch) return;
                             if (!privacyButtonSwitch && privacyPanelSwitch) {
                                 timeline->play("policyInComing", false);
                                 privacyShown = true;
                             } else {
                                 timeline->play("adIncoming", false);
                             }
                         }}});
    }
}

void mainAd::showNewAppsCell() {
    if (!newApps) return;
    const float size = static_cast<float>(cellSize);
    // Cells count row by row from the top left. Cell 3 gives x = 120 * (3 % 2) = 120 and y = 120 *
    // (3 / 2) = 120, the bottom-right one; cell 2 gives x = 0 and y = 120.
    newApps->setTextureRect({size * (newAppsCell % 2), size * (newAppsCell / 2), size, size});
}

void mainAd::animateNewApps() {
    runAction(RepeatForever::create(Sequence::create(DelayTime::create(kNewAppEvery), CallFunc::create([this] {
        // Runs 0, 1, 2, 3 and back to 0, one step each 0.7 s, so the whole sheet passes in 2.8 s.
        // openNewApp() uses the same counter as its index, which must therefore stay within 0 to
        // 3.
        newAppsCell = (newAppsCell + 1) % 4;
        showNewAppsCell();
    }))));
}

void mainAd::loadDefault2() {
    // The plain panel waits for no answer, so Back need not be held off it.
    exitWaiting = false;
    listenForBack();
    exit.buildDefault();
}

void mainAd::onHttpRequestCompleted2(network::HttpClient*, network::HttpResponse* response) {
    exit.buildFromAnswer(response, exitImageReady);
    // Fallen back to the plain panel (no server, a failed answer, no sheet on disk): nothing more
    // is coming, so the next Back after the privacy panel has gone opens it.
    if (!exit.isPromotional()) exitWaiting = false;
    listenForBack();
}

// Called only when the exit panel is built or about to be, so Back is not taken while its answer
// is outstanding. The guard keeps it to one listener.
void mainAd::listenForBack() {
    if (keyListener) return;
    keyListener = Animations::listenForBack(kKeyPriority, [this] { onKeyReleased(KeyCode::Back, nullptr); });
}

// The second half of the open and close methods that start with disableSceneTouch(): touches
// return first, then the caller's own step runs if there is one, and the menu is enabled last,
// which also undoes what openExit() did to it.
void mainAd::touchesBackAfter(float after, std::function<void()> then) {
    runSteps(this, {{after, [this, then] {
                         enableSceneTouch();
                         if (then) then();
                         if (menu) menu->setEnabled(true);
                     }}});
}

// Opacity goes up to 255, so 251 and above counts as in. A card still fading at 200 can be neither
// closed nor followed to its store page.
bool mainAd::featuredIsIn() const { return ad && ad->getOpacity() > kIn; }

void mainAd::closeFeatured(bool openItsStorePage) {
    disableSceneTouch();
    if (timeline) timeline->play("adOutGoing", false);
    // Copied now, so the delayed step opens the app that was on the card when it was tapped.
    const std::string app = feed.featuredAppId;
    touchesBackAfter(kTouchesBackAfter, [this, openItsStorePage, app] {
        if (openItsStorePage) ParentalGate::openLink(ExitPanel::kStorePage + app);
        exitOpen = false;
        exit.giveScreenBack();
        store(keys::isAdShowing, false);
    });
}

void mainAd::openNewApp() {
    disableSceneTouch();
    // The id is taken for the cell on show at this moment, before the animation moves on. Sheet
    // and ids share one order: cell 2, bottom left, is newAppIds[2].
    ParentalGate::openLink(ExitPanel::kStorePage + feed.newAppIds[static_cast<size_t>(newAppsCell)]);
    touchesBackAfter(kTouchesBackAfter);
}

void mainAd::openPrivacy() {
    disableSceneTouch();
    // Hiding the button does more than clear the view: onTouchBegan() takes a hidden button as the
    // sign that the card's cross, OK and link may be tapped.
    if (privacyButton) privacyButton->setVisible(false);
    if (privacyLink) privacyLink->setVisible(true);
    if (timeline) timeline->play("policyInComing", false);
    store(keys::isAdShowing, true);
    privacyShown = true;
    touchesBackAfter(kTouchesBackAfter);
}

// Also reached from Back, through onKeyReleased() and openExit(). isAdShowing stays true for
// another 0.5 s, while the card slides out.
void mainAd::closePrivacy() {
    disableSceneTouch();
    if (privacyButton && !privacyButtonStaysHidden()) privacyButton->setVisible(true);
    if (privacyLink) privacyLink->setVisible(false);
    privacyShown = false;
    if (timeline) timeline->play("policyOutGoing", false);
    touchesBackAfter(kTouchesBackAfter, [] { store(keys::isAdShowing, false); });
}

void mainAd::openPrivacyPage() {
    if (privacyLink) privacyLink->setVisible(false);
    logDebug("current opacity = %d", privacyLink ? static_cast<int>(privacyLink->getOpacity()) : 0);
    logDebug("me clicked");
    disableSceneTouch();
    // Without a configured page the tap opens nothing and leaves a log line, but the card still
    // closes below.
    if (servers().privacyPage.empty()) {
        logTagged("promotion", "no privacy page is set (--privacy-url)");
    } else {
        ParentalGate::openLink(servers().privacyPage);
    }
    touchesBackAfter(0.2f);
    privacyShown = false;
    if (timeline) timeline->play("policyOutGoing", false);
    if (privacyButton && !privacyButtonStaysHidden()) privacyButton->setVisible(true);
}

void mainAd::openExit() {
    exit.drawIconRow();
    // The privacy card goes first: this call only closes it and leaves exitOpen false, so the next
    // Back comes through here again and opens the exit panel.
    if (privacyShown) {
        closePrivacy();
        return;
    }
    exit.playIn();
    exitOpen = true;
    SendMessageWithParams("hideAd", nullptr);
    if (host) host->setScaleY(1.0f);
    if (privacyButton && !privacyButtonStaysHidden()) privacyButton->setVisible(true);
    privacyShown = false;
    if (timeline) timeline->play("policyOutGoing", false);
    disableSceneTouch();
    // As every screen's exit panel: the main menu and its cards hear nothing while it is up.
    exit.takeScreen([this](Touch* touch) { onTouchBegan(touch, nullptr); });
    if (menu) menu->setEnabled(false);
}

// No and "rate us" pass true, which hides the banner on whatever screen this is; Back passes
// false, which hides it only on the main menu or under the loading overlay.
void mainAd::closeExit(bool always) {
    exitOpen = false;
    exit.giveScreenBack();
    loading = flag(keys::isOnLoading);
    // The main menu keeps its top free of the banner.
    if (always || onMainMenu || loading) {
        SendMessageWithParams("hideAd", nullptr);
        if (host) host->setScaleY(1.0f);
    }
    touchesBackAfter(kTouchesBackAfter);
    exit.playOut();
}

void mainAd::toggleExit() {
    if (exitOpen) {
        closeExit(false);
    } else {
        openExit();
    }
}

// Closes the panel itself instead of calling closeExit(), because the menu comes back at once here
// while the scene's touches wait 0.5 s after the store link.
void mainAd::openExitApp(int column) {
    exitOpen = false;
    exit.giveScreenBack();
    loading = flag(keys::isOnLoading);
    SendMessageWithParams("hideAd", nullptr);
    if (host) host->setScaleY(1.0f);
    exit.playOut();
    if (menu) menu->setEnabled(true);
    const std::string app = exit.appOfIcon(column);
    runSteps(this, {
                       {0, [app] { ParentalGate::openLink(ExitPanel::kStorePage + app); }},
                       {kTouchesBackAfter, [this] { enableSceneTouch(); }},
                   });
}

void mainAd::exitButtons(Vec2 world) {
    for (ExitPanel::Button button : exit.buttonsAt(world)) {
        switch (button) {
            case ExitPanel::Button::No: closeExit(true); break;
            case ExitPanel::Button::RateUs:
                closeExit(true);
                ParentalGate::openLink(std::string(ExitPanel::kStorePage) + ExitPanel::kThisGame);
                break;
            case ExitPanel::Button::Icon0: openExitApp(0); break;
            case ExitPanel::Button::Icon1: openExitApp(1); break;
            case ExitPanel::Button::Yes: Director::getInstance()->end(); break;
        }
    }
}

bool mainAd::onTouchBegan(Touch* touch, Event*) {
    const Vec2 world = touch->getLocation();
    // The order of these tests is the priority of what is tapped. The cross is a child of the ad,
    // so it is tried before the card, in the card's own space; the other way round, a tap on it
    // within the card's box would open the store page.
    if (featuredIsIn() && adClose && in(adClose, ad->convertToNodeSpace(world))) {
        closeFeatured(false);
    } else if (featuredIsIn() && in(ad, inParentOf(ad, world))) {
        closeFeatured(true);
    } else if (exitOpen) {
        // While the exit panel is open this branch takes the tap even when it hits no button, so
        // the cards tested further down do not react.
        if (exit.isBuilt()) exitButtons(world);
    } else if (newApps && newApps->isVisible() && !privacyShown && in(newApps, inParentOf(newApps, world))) {
        openNewApp();
    } else if (privacyButton && privacyButton->isVisible() && in(privacyButton, inParentOf(privacyButton, world))) {
        openPrivacy();
    } else if (privacyButton && !privacyButton->isVisible() &&
               (in(privacyClose, inParentOf(privacyClose, world)) || in(privacyOk, inParentOf(privacyOk, world)))) {
        closePrivacy();
    } else if (privacyButton && !privacyButton->isVisible() && privacyLink && privacyLink->isVisible() &&
               in(privacyLink, inParentOf(privacyLink, world))) {
        openPrivacyPage();
    } else if (exit.isBuilt()) {
        exitButtons(world);
    }
    // A tap on a card that is on screen stays with the card: the child reading the privacy text, or
    // catching the featured app as it comes in, must not start the game under it. Anywhere else the
    // main menu underneath still hears the touch.
    return covers(world);
}

bool mainAd::covers(Vec2 world) const {
    // Any opacity above 0 is enough here, unlike in featuredIsIn(): at 100 the ad does not react
    // to a tap yet, but still keeps it from the menu.
    auto seen = [](Node* card) { return card && card->isVisible() && card->getOpacity() > 0; };
    return (seen(modal) && in(modal, inParentOf(modal, world))) || (seen(ad) && in(ad, inParentOf(ad, world)));
}

// Back closes one thing at a time. With no images and the privacy button staying hidden, the first
// press closes the privacy card. If exitWaiting is still true, the second clears it and runs
// closePrivacy() again, and the third reaches toggleExit(); if it is already false, the second
// gets there. With an image ready or the button visible, toggleExit() is reached at once, unless
// the featured card is in and has to go first.
void mainAd::onKeyReleased(KeyCode key, Event*) {
    if (key != KeyCode::Back && key != KeyCode::Backspace) return;
    const bool imagesReady = featuredReady || sheetReady;
    const bool privacyButtonHidden = !privacyButton || !privacyButton->isVisible();
    if (featuredIsIn() && imagesReady) {
        closeFeatured(false);
    } else if (privacyButtonHidden && !imagesReady && !firstBackDone) {
        firstBackDone = true;
        closePrivacy();
    } else if (!privacyButtonHidden || imagesReady || !exitWaiting) {
        toggleExit();
    } else {
        exitWaiting = false;
        closePrivacy();
    }
}

// The screen and the key are given back here, not left to the destructor, since something may
// still hold the layer after it has left the stage.
void mainAd::onExit() {
    loadAd::onExit();
    exit.giveScreenBack();
    if (keyListener && keyListener->isRegistered()) EventDispatcher::instance().removeEventListener(keyListener.get());
    keyListener = nullptr;
}

// The names are labels, not scene paths: "cross" is the ad's cross and "modal/cross" the privacy
// card's. An unknown name is passed on to the exit panel, and a known one gives null if the scene
// lacked that node.
Node* mainAd::getNode(const std::string& name) const {
    if (name == "ad") return ad;
    if (name == "cross") return adClose;
    if (name == "newImg") return newApps;
    if (name == "newAppImages") return newAppsFrame;
    if (name == "privacyBtn") return privacyButton;
    if (name == "modal") return modal;
    if (name == "modal/cross") return privacyClose;
    if (name == "link") return privacyLink;
    if (name == "btnOk") return privacyOk;
    return exit.getButton(name);
}
