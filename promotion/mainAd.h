// The main menu's promotion layer: the featured app that slides in when the promotion server has
// one, the small new-apps icon cycling through four apps, the privacy panel (coming in by itself or
// through its button), and the main menu's own exit panel. What shows is decided by the cached
// promotion feed, its downloaded images and the feed's two switches.
#pragma once

#include <string>

#include "promotion/ExitPanel.h"
#include "promotion/PromotionFeeds.h"
#include "engine/core/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "scenes/base/loadAd.h"

namespace tl {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Menu;
class Node;
class Sprite;
class Timeline;
class Touch;
enum class KeyCode;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace tl

class mainAd : public loadAd {
public:
    static mainAd* createmainAd(tl::Menu* menu, loadAd* host);
    static mainAd* create(tl::Menu* menu, loadAd* host);
    bool init(tl::Menu* menu, loadAd* host);
    ~mainAd() override;

    // No promotion to show: the privacy panel comes in.
    void loadDefault();
    void onHttpRequestCompleted(tl::network::HttpClient* client, tl::network::HttpResponse* response);
    void animateNewApps();
    // The exit panel, plain or promotional, as every screen's exit menu builds it.
    void loadDefault2();
    void onHttpRequestCompleted2(tl::network::HttpClient* client, tl::network::HttpResponse* response);

    // Claims (so keeps from the main menu) only a touch on a card that is on screen.
    bool onTouchBegan(tl::Touch* touch, tl::Event* event);
    void onKeyReleased(tl::KeyCode key, tl::Event* event);
    void onExit() override;

    // What a player (and a test) can see.
    bool isExitOpen() const { return exitOpen; }
    bool isExitBuilt() const { return exit.isBuilt(); }
    bool isPrivacyShown() const { return privacyShown; }
    int getNewAppsCell() const { return newAppsCell; }
    tl::Node* getNode(const std::string& name) const;
    tl::Node* getRoot() const { return root; }
    tl::Timeline* getTimeline() const { return timeline; }
    const ExitPanel& getExitPanel() const { return exit; }
    const promotion::PromotionFeed& getFeed() const { return feed; }

private:
    bool featuredIsIn() const;
    // The privacy card or the featured card is on screen under the point (world space).
    bool covers(tl::Vec2 world) const;
    // Both switches say the privacy panel stands alone: its button is never shown.
    bool privacyButtonStaysHidden() const { return !privacyButtonSwitch && privacyPanelSwitch; }
    void showNewAppsCell();
    void closeFeatured(bool openItsStorePage);
    void openPrivacy();
    void closePrivacy();
    void openPrivacyPage();
    void openNewApp();
    void toggleExit();
    void openExit();
    // Every close hides the banner again on the main menu; `always` is the exit panel's own buttons.
    void closeExit(bool always);
    void openExitApp(int column);
    void exitButtons(tl::Vec2 world);
    // Touches back and the menu on, `after` seconds from now, then `then`.
    void touchesBackAfter(float after, std::function<void()> then = {});
    void listenForBack();

    loadAd* host = nullptr;  // not owned: the main menu
    tl::Menu* menu = nullptr;
    tl::EventListenerTouchOneByOne* touchListener = nullptr;
    // Fixed priority, so removed by hand on exit; held, since "remove every listener" may drop it first.
    tl::RefPtr<tl::EventListenerKeyboard> keyListener;
    // Not owned: in this layer's tree.
    tl::Node* root = nullptr;
    tl::Timeline* timeline = nullptr;
    tl::Sprite* ad = nullptr;
    tl::Node* adClose = nullptr;
    tl::Sprite* newApps = nullptr;
    tl::Node* newAppsFrame = nullptr;
    tl::Node* privacyButton = nullptr;
    tl::Node* modal = nullptr;
    tl::Node* privacyClose = nullptr;
    tl::Node* privacyOk = nullptr;
    tl::Node* privacyLink = nullptr;
    ExitPanel exit{this};
    bool exitOpen = false;
    bool exitWaiting = true;
    bool firstBackDone = false;
    bool privacyShown = false;
    bool privacyButtonSwitch = false;
    bool privacyPanelSwitch = true;
    bool onMainMenu = false;
    bool loading = false;
    bool exitImageReady = false;
    bool featuredReady = false;
    bool sheetReady = false;
    int newAppsCell = 0;
    int cellSize = 120;
    promotion::PromotionFeed feed;
};
