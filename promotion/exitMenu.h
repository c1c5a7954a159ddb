// The exit panel every activity, the level map and the photo screen lay over themselves. It owns the
// Back key: the first press slides in "leave the game?" with yes and no; a second press (or no)
// slides it out; yes ends the game. When the promotion server has sent its exit feed and icon sheet,
// the panel also offers "rate us" and two of the maker's other apps, picked at random from the sheet.
// While the panel is open the screen's touches and menu are off and the banner is hidden.
#pragma once

#include <array>
#include <string>

#include "promotion/ExitPanel.h"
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

class exitMenu : public loadAd {
public:
    static exitMenu* createExitMenu(tl::Menu* menu, loadAd* host);
    // The panel on a screen, over everything it has, the banner's black strip included.
    static exitMenu* addExitPanel(tl::Menu* menu, loadAd* host);
    static exitMenu* create(tl::Menu* menu, loadAd* host);
    bool init(tl::Menu* menu, loadAd* host);
    ~exitMenu() override;

    void loadDefault();
    // The answer of the reachability request: the promotional panel when the server is there.
    void onHttpRequestCompleted(tl::network::HttpClient* client, tl::network::HttpResponse* response);

    bool onTouchBegan(tl::Touch* touch, tl::Event* event);
    void onKeyReleased(tl::KeyCode key, tl::Event* event);

    void onExit() override;

    bool isOpen() const { return open; }
    bool isReady() const { return !notReady; }
    bool isPromotional() const { return panel.isPromotional(); }
    int getIconRow() const { return panel.getIconRow(); }
    tl::Node* getPanel() const { return panel.getPanel(); }
    tl::Timeline* getTimeline() const { return panel.getTimeline(); }
    // Every touch is the panel's and nothing beneath hears one.
    bool hasScreen() const { return panel.hasScreen(); }
    tl::Node* getButton(const std::string& name) const { return panel.getButton(name); }
    const std::array<std::string, 4>& getAppIds() const { return panel.getAppIds(); }

private:
    void openPanel();
    // The delayed return of the screen's touches is left out when an icon opens a store page and
    // brings them back itself.
    void closePanel(bool reopenTouchesLater = true);
    void openAppOfIcon(int column);
    void listenForBack();
    void layOutBanner();

    loadAd* host = nullptr;  // not owned: the scene this panel sits on
    tl::Menu* menu = nullptr;
    tl::EventListenerTouchOneByOne* touchListener = nullptr;
    // Fixed priority, so removed by hand on exit; held, since "remove every listener" may drop it first.
    tl::RefPtr<tl::EventListenerKeyboard> keyListener;
    ExitPanel panel{this};
    bool open = false;
    bool onMainMenu = false;
    bool loading = false;
    bool imageReady = false;
    bool notReady = true;
};
