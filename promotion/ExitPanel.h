// The "leave the game?" panel itself, shared by the exit menu of every screen and the main menu's
// promotion layer: which file it is built from (plain yes/no, or the promotional one with "rate us"
// and two of the maker's apps from the downloaded sheet), its closed pose and its in/out animations,
// the random icon row, and which of its buttons a touch lands on. What opening and closing do to the
// screen underneath differs between its two owners and stays with them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "scenes/base/Modal.h"

namespace tl {
class Node;
class Sprite;
class Timeline;
class Touch;
namespace network {
class HttpResponse;
}
}  // namespace tl

class ExitPanel {
public:
    enum class Button { No, RateUs, Icon0, Icon1, Yes };
    // Store pages: one app's, and this game's own (for "rate us").
    static constexpr const char* kStorePage = "market://details?id=";
    static constexpr const char* kThisGame = "com.Quindle.Tessaloo";

    // The panel is added to `owner` (a layer) at z 0, drawn above everything else.
    explicit ExitPanel(tl::Node* owner) : owner_(owner) {}

    // Asks the promotion server whether it is there (the exit feed's address); `answer` runs on the
    // main loop while `owner` lives, with null when no server is set. The body is not used.
    static void askServer(tl::Node* owner, std::function<void(tl::network::HttpResponse*)> answer);

    // The plain panel, held in its closed pose.
    void buildDefault();
    // The promotional panel when the server answered 200 and the sheet is on disk; else the plain one.
    void buildFromAnswer(tl::network::HttpResponse* response, bool imageReady);
    bool isBuilt() const { return panel_ != nullptr; }
    bool isPromotional() const { return icons_[0] != nullptr; }

    // A new random row of the sheet on the two icons (nothing on the plain panel).
    void drawIconRow();
    void playIn();
    void playOut();
    // While the panel is open it takes the whole screen: every touch goes to `onTouch` (the owner
    // tests the buttons) and to nothing beneath, and a finger already down is cancelled.
    void takeScreen(std::function<void(tl::Touch*)> onTouch);
    void giveScreenBack();
    bool hasScreen() const { return modal_.isUp(); }

    // Every button under the point (world space), in the order they are asked: no, rate us, icon 0,
    // icon 1, yes. The closed pose keeps them all out of reach.
    std::vector<Button> buttonsAt(tl::Vec2 world) const;
    // The store id of the app an icon shows: row 0 holds the first two apps, row 1 the last two.
    const std::string& appOfIcon(int column) const;

    tl::Node* getPanel() const { return panel_; }
    tl::Timeline* getTimeline() const { return timeline_; }
    tl::Node* getButton(const std::string& name) const;
    int getIconRow() const { return iconRow_; }
    const std::array<std::string, 4>& getAppIds() const { return appIds_; }

private:
    bool place(const char* file);
    void findButtons(bool promotional);

    tl::Node* owner_;
    // Not owned: in the owner's tree.
    tl::Node* panel_ = nullptr;
    tl::Timeline* timeline_ = nullptr;
    tl::Node* text_ = nullptr;
    tl::Node* yes_ = nullptr;
    tl::Node* no_ = nullptr;
    tl::Node* rateUs_ = nullptr;
    tl::Sprite* icons_[2] = {};
    int iconRow_ = 0;
    std::array<std::string, 4> appIds_;
    Modal modal_{Modal::Level::Panel};
};
