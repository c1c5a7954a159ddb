/*
 * Builds the panel from a scene file, plain or promotional as the server's answer and the stored
 * sheet allow. Each build replaces the panel in the owner's tree and then looks up its buttons
 * again, since the old pointers belong to the removed one. A part that was not found stays null,
 * and the animations, the hit test and the icon row skip it. The row drawn for the icons is kept,
 * so a touched icon can be turned into its app.
 */
#include "promotion/ExitPanel.h"

#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "promotion/Promotion.h"
#include "promotion/PromotionFeeds.h"

using namespace tl;

namespace {
constexpr int kPanelGlobalZ = 20;
constexpr float kCell = 200;  // the exit sheet's cells, in its pixels
}  // namespace

void ExitPanel::askServer(Node* owner, std::function<void(network::HttpResponse*)> answer) {
    if (!servers().hasPromotion()) {
        // With no server set the answer comes at once, inside this call, so the owner must be
        // ready for it before asking.
        answer(nullptr);
        return;
    }
    // The reply can arrive after the owner is gone; then it is dropped.
    WeakRef<Node> alive(owner);
    promotion::askForFeed(promotion::kExitFeedPath, [alive, answer](network::HttpClient*, network::HttpResponse* response) {
        if (alive.get()) answer(response);
    });
}

bool ExitPanel::place(const char* file) {
    if (panel_) panel_->removeFromParent();
    panel_ = loadScene(file);
    timeline_ = nullptr;
    text_ = nullptr;
    if (!panel_) return false;
    panel_->setPosition({320, 480});
    panel_->setAnchorPoint({0.5f, 0.5f});
    panel_->setGlobalZOrder(kPanelGlobalZ);
    owner_->addChild(panel_, 0);
    timeline_ = loadTimeline(file);
    if (timeline_) {
        panel_->runAction(timeline_);
        timeline_->gotoFrameAndPause(0);
    }
    text_ = findByPath(panel_, "text");
    return true;
}

void ExitPanel::findButtons(bool promotional) {
    yes_ = text_ ? findByPath(text_, "yes") : nullptr;
    no_ = text_ ? findByPath(text_, "no") : nullptr;
    rateUs_ = promotional && text_ ? findByPath(text_, "rateus") : nullptr;
    // On the plain panel the icons become null, which also clears what an earlier promotional
    // build had found and makes isPromotional() false.
    for (int i = 0; i < 2; ++i)
        icons_[i] = promotional && text_ ? dynamic_cast<Sprite*>(findByPath(text_, "exitAd_" + std::to_string(i))) : nullptr;
}

void ExitPanel::buildDefault() {
    place("exitMenu.csb");
    findButtons(false);
}

void ExitPanel::buildFromAnswer(network::HttpResponse* response, bool imageReady) {
    if (!response || response->getResponseCode() != 200 || !imageReady) {
        buildDefault();
        return;
    }
    place("exitMenuPort.csb");
    findButtons(true);
    // The ids come from the feed stored in the settings, not from the response, of which only the
    // code is used.
    appIds_ = promotion::parseExitFeed(Settings::instance().getString(keys::rulesExitMetaResponce, "")).appIds;
    const std::string sheet = Settings::instance().getString(keys::exitImagePath, "NULL");
    // Both icons are tested before either is given the texture, and a failure at any step leads to
    // the plain panel, which replaces the one just placed.
    const bool sheetShown = sheet != "NULL" && icons_[0] && icons_[1] && icons_[0]->setTexture(sheet) &&
                            icons_[1]->setTexture(sheet);
    if (!sheetShown) {
        // Marked complete but nowhere to be found: the plain panel, with nothing to promote.
        buildDefault();
        return;
    }
    drawIconRow();
}

void ExitPanel::drawIconRow() {
    if (!icons_[0] || !icons_[1]) return;
    iconRow_ = randomRange(0, 1);
    // With row 1, icon 0 shows the cell at (0, 200) and icon 1 the one at (200, 200).
    for (int i = 0; i < 2; ++i) icons_[i]->setTextureRect({kCell * i, kCell * iconRow_, kCell, kCell});
}

void ExitPanel::playIn() {
    if (timeline_) timeline_->play("exitIn", false);
}

void ExitPanel::playOut() {
    if (timeline_) timeline_->play("exitOut", false);
}

void ExitPanel::takeScreen(std::function<void(Touch*)> onTouch) { modal_.raise(owner_, std::move(onTouch)); }

void ExitPanel::giveScreenBack() { modal_.lower(); }

std::vector<ExitPanel::Button> ExitPanel::buttonsAt(Vec2 world) const {
    std::vector<Button> hit;
    if (!text_) return hit;
    const Vec2 at = text_->convertToNodeSpace(world);
    auto in = [&at](Node* button) { return button && button->getBoundingBox().containsPoint(at); };
    if (in(no_)) hit.push_back(Button::No);
    if (in(rateUs_)) hit.push_back(Button::RateUs);
    if (in(icons_[0])) hit.push_back(Button::Icon0);
    if (in(icons_[1])) hit.push_back(Button::Icon1);
    if (in(yes_)) hit.push_back(Button::Yes);
    return hit;
}

// Two ids to a row: icon 1 on row 1 gives 1 + 2 * 1 = 3, the last of the four.
const std::string& ExitPanel::appOfIcon(int column) const { return appIds_[static_cast<size_t>(column + 2 * iconRow_)]; }

Node* ExitPanel::getButton(const std::string& name) const {
    if (name == "yes") return yes_;
    if (name == "no") return no_;
    if (name == "rateus") return rateUs_;
    if (name == "exitAd_0") return icons_[0];
    if (name == "exitAd_1") return icons_[1];
    return nullptr;
}
