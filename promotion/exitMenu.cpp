#include "promotion/exitMenu.h"

#include "app/Servers.h"
#include "app/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "engine/actions/Actions.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "promotion/Promotion.h"
#include "promotion/PromotionFeeds.h"

using namespace tl;

namespace {

constexpr int kPanelGlobalZ = 20;
constexpr int kKeyPriority = 3;
constexpr float kTouchesBackAfter = 0.5f;
constexpr double kConnectTimeout = 4;
constexpr float kCell = 200;  // the icon sheet's cells, in its pixels
constexpr const char* kStorePage = "market://details?id=";
constexpr const char* kThisGame = "com.Quindle.Tessaloo";

bool flag(const char* key) { return Settings::instance().getBool(key, false); }

}  // namespace

exitMenu* exitMenu::createExitMenu(Menu* menu, loadAd* host) { return create(menu, host); }

exitMenu* exitMenu::create(Menu* menu, loadAd* host) { return makeAutoreleased<exitMenu>(menu, host); }

exitMenu::~exitMenu() {
    if (keyListener) EventDispatcher::instance().removeEventListener(keyListener);
}

bool exitMenu::init(Menu* hostMenu, loadAd* hostScreen) {
    if (!Layer::init()) return false;
    menu = hostMenu;
    host = hostScreen;
    onMainMenu = flag(keys::isOnMain);
    loading = flag(keys::isOnLoading);
    imageReady = flag(keys::downloadExitImageComplete);

    touchListener = EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touchListener, this);

    Promotion::instance()->callForLinks();
    layOutBanner();

    notReady = true;
    iconRow = 0;
    if (!imageReady || !servers().hasPromotion()) {
        loadDefault();
        return true;
    }
    // The feed's text is not read here: the answer only tells whether the server is there.
    auto* client = network::HttpClient::getInstance();
    client->setTimeoutForConnect(kConnectTimeout);
    network::HttpRequest* request = network::HttpRequest::create();
    request->setUrl(servers().promotionUrl(promotion::kExitFeedPath));
    request->setRequestType(network::HttpRequest::Type::GET);
    request->setTag("Get Response");
    WeakRef<exitMenu> self(this);
    request->setResponseCallback([self](network::HttpClient* c, network::HttpResponse* r) {
        if (exitMenu* panel = self.get()) panel->onHttpRequestCompleted(c, r);
    });
    client->send(request);
    return true;
}

// The banner comes back over the screen, except where a full-screen panel owns the top: the main
// menu and the ad-loading overlay.
void exitMenu::layOutBanner() {
    SendMessageWithParams("showAd", nullptr);
    setSceneScale(host);
    if (onMainMenu || loading) {
        SendMessageWithParams("hideAd", nullptr);
        if (host) host->setScaleY(1.0f);
    }
}

bool exitMenu::placePanel(const char* file) {
    if (panel) panel->removeFromParent();
    panel = loadScene(file);
    timeline = nullptr;
    if (!panel) return false;
    panel->setPosition({320, 480});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setGlobalZOrder(kPanelGlobalZ);
    addChild(panel, 0);
    timeline = loadTimeline(file);
    if (timeline) {
        panel->runAction(timeline);
        timeline->gotoFrameAndPause(0);
    }
    text = findByPath(panel, "text");
    return true;
}

void exitMenu::findDefaultButtons() {
    yes = text ? findByPath(text, "yes") : nullptr;
    no = text ? findByPath(text, "no") : nullptr;
    rateUs = nullptr;
    icon0 = icon1 = nullptr;
}

void exitMenu::listenForBack() {
    if (keyListener) return;
    keyListener = EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
    EventDispatcher::instance().addEventListenerWithFixedPriority(keyListener, kKeyPriority);
}

void exitMenu::loadDefault() {
    notReady = false;
    open = false;
    listenForBack();
    placePanel("exitMenu.csb");
    findDefaultButtons();
}

void exitMenu::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse* response) {
    if (!response || response->getResponseCode() != 200 || !imageReady) {
        loadDefault();
        return;
    }
    placePanel("exitMenuPort.csb");
    notReady = false;
    if (text) {
        rateUs = findByPath(text, "rateus");
        yes = findByPath(text, "yes");
        no = findByPath(text, "no");
        icon0 = dynamic_cast<Sprite*>(findByPath(text, "exitAd_0"));
        icon1 = dynamic_cast<Sprite*>(findByPath(text, "exitAd_1"));
    }
    appIds = promotion::parseExitFeed(Settings::instance().getString(keys::rulesExitMetaResponce, "")).appIds;
    listenForBack();
    open = false;

    const std::string sheet = Settings::instance().getString(keys::exitImagePath, "NULL");
    bool sheetShown = sheet != "NULL" && icon0 && icon1 && icon0->setTexture(sheet) && icon1->setTexture(sheet);
    if (!sheetShown) {
        // Marked complete but nowhere to be found: the plain panel, with nothing to promote.
        placePanel("exitMenu.csb");
        findDefaultButtons();
        return;
    }
    iconRow = randomRange(0, 1);
    showIconRow();
}

void exitMenu::showIconRow() {
    if (!icon0 || !icon1) return;
    icon0->setTextureRect({0, kCell * iconRow, kCell, kCell});
    icon1->setTextureRect({kCell, kCell * iconRow, kCell, kCell});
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
    if (icon0) {
        iconRow = randomRange(0, 1);
        showIconRow();
    }
    open = true;
    SendMessageWithParams("hideAd", nullptr);
    if (host) host->setScaleY(1.0f);
    disableSceneTouch();
    if (timeline) timeline->play("exitIn", false);
    if (menu) menu->setEnabled(false);
}

void exitMenu::closePanel(bool reopenTouchesLater) {
    open = false;
    loading = flag(keys::isOnLoading);
    layOutBanner();
    if (reopenTouchesLater) runSteps(this, {{kTouchesBackAfter, [this] { enableSceneTouch(); }}});
    if (timeline) timeline->play("exitOut", false);
    if (menu) menu->setEnabled(true);
}

void exitMenu::openAppOfIcon(int column) {
    closePanel(false);
    // Row 0 holds the first two apps, row 1 the last two.
    const std::string& app = appIds[static_cast<size_t>(column + 2 * iconRow)];
    runSteps(this, {
                       {0, [this, app] {
                            Application::openURL(kStorePage + app);
                            open = false;
                        }},
                       {kTouchesBackAfter, [this] { enableSceneTouch(); }},
                   });
}

bool exitMenu::onTouchBegan(Touch* touch, Event*) {
    if (notReady || !text) return false;
    const Vec2 at = text->convertToNodeSpace(touch->getLocation());
    auto hit = [&at](Node* button) { return button && button->getBoundingBox().containsPoint(at); };
    // Every button is asked in turn; the closed pose keeps them all out of reach.
    if (hit(no)) closePanel();
    if (hit(rateUs)) {
        closePanel();
        Application::openURL(std::string(kStorePage) + kThisGame);
    }
    if (hit(icon0)) openAppOfIcon(0);
    if (hit(icon1)) openAppOfIcon(1);
    if (hit(yes)) Director::getInstance()->end();
    // Never claimed: the screen underneath still hears it, through its own gate.
    return false;
}

void exitMenu::onExit() {
    loadAd::onExit();
    if (keyListener) {
        EventDispatcher::instance().removeEventListener(keyListener);
        keyListener = nullptr;
    }
}

Node* exitMenu::getButton(const std::string& name) const {
    if (name == "yes") return yes;
    if (name == "no") return no;
    if (name == "rateus") return rateUs;
    if (name == "exitAd_0") return icon0;
    if (name == "exitAd_1") return icon1;
    return nullptr;
}
