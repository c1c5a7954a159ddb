// Menu items, their images, and the menu's handling of a touch from press to release.
#include "engine/nodes/Menu.h"

#include <utility>

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Sprite.h"

namespace tl {
namespace {

constexpr Size kMenuSize{640, 960};
// Images sit below anything the game adds to an item.
constexpr int kImageZ = -1000000;

}  // namespace

// --- MenuItem ------------------------------------------------------------------------------------

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
    // Fading or tinting an item fades or tints its images.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}
void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    // The enabled state is checked again here, so an item disabled while it was pressed does not
    // fire on release.
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or the whole menu); keep both alive until it returns.
    RefPtr<MenuItem> hold(this);
    // The copy keeps the running function intact if the callback calls setCallback() on this same
    // item.
    MenuCallback callback = callback_;
    callback(this);
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
    const Size size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(world));
}

// --- MenuItemImage -------------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    auto* item = new MenuItemImage();
    if (!item->init(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         MenuCallback callback) {
    if (!Node::init()) return false;
    normal_ = addImage(normal);
    // Only the normal image is required: it gives the item its size and is the fallback for the
    // other two states. create() deletes the item when this returns false.
    if (!normal_) return false;
    selected_ = addImage(selected);
    disabled_ = addImage(disabled);
    setContentSize(normal_->getContentSize());
    setCallback(std::move(callback));
    // The images have just been added without regard to state; this leaves only the one for the
    // current state visible.
    refreshImages();
    return true;
}

Sprite* MenuItemImage::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    // With its anchor at the corner and no position set, the image starts at the item's origin,
    // which lines it up with the content box.
    sprite->setAnchorPoint({0, 0});
    addChild(sprite, kImageZ);
    return sprite;
}

void MenuItemImage::replaceImage(Sprite*& slot, Sprite* image) {
    // The same-image test matters: without it, the image would be removed as the old child, and
    // possibly freed, just before being added again.
    if (!image || image == slot) return;
    if (slot) removeChild(slot, true);
    image->setAnchorPoint({0, 0});
    addChild(image, kImageZ);
    slot = image;
    refreshImages();
}

void MenuItemImage::setNormalImage(Sprite* image) { replaceImage(normal_, image); }

void MenuItemImage::setSelectedImage(Sprite* image) { replaceImage(selected_, image); }

Sprite* MenuItemImage::currentImage() const {
    if (!isEnabled() && disabled_) return disabled_;
    if (isEnabled() && isSelected() && selected_) return selected_;
    return normal_;
}

void MenuItemImage::refreshImages() {
    // The comparison is by pointer, so when a state has no image of its own the fallback normal_
    // is what stays visible.
    Sprite* shown = currentImage();
    for (Sprite* s : {normal_, selected_, disabled_}) {
        if (s) s->setVisible(s == shown);
    }
}

void MenuItemImage::setEnabled(bool enabled) {
    // The base call must come first, because currentImage() chooses from the state it stores.
    // selected() and unselected() keep the same order.
    MenuItem::setEnabled(enabled);
    refreshImages();
}

void MenuItemImage::selected() {
    MenuItem::selected();
    refreshImages();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    refreshImages();
}

// --- Menu ----------------------------------------------------------------------------------------

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return makeAutoreleased<Menu>(items);
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Node::init()) return false;
    setAnchorPoint({0, 0});
    setContentSize(kMenuSize);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items) {
        // Null entries are skipped, so a list may contain items whose creation failed.
        if (item) addChild(item);
    }
    ensureListener();
    return true;
}

void Menu::ensureListener() {
    touches_.bind(this, &Menu::onTouchBegan, &Menu::onTouchMoved, &Menu::onTouchEnded,
                  &Menu::onTouchCancelled);
}

void Menu::onEnter() {
    Node::onEnter();
    ensureListener();
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (Node* child : getChildren()) {
        // Children of other types may live in the menu; they are left out here and so take no part
        // in alignment.
        if (auto* item = dynamic_cast<MenuItem*>(child)) out.push_back(item);
    }
    return out;
}

MenuItem* Menu::itemAt(Vec2 world) const {
    std::vector<Node*> order;
    collectDrawOrder(order);
    // Walks the draw order backwards, so where two items overlap the one drawn last gets the
    // touch.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // The draw order also holds deeper descendants, such as the items' image sprites; only
        // direct children can be picked.
        if ((*it)->getParent() != this) continue;
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A touch whose end never came (its scene went away mid-press) must not lock the menu.
    if (tracked_) std::exchange(tracked_, nullptr)->unselected();
    if (!enabled_ || !visibleInTree(this)) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    tracked_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracked_) return;
    // tracked_ keeps the item alive even after it leaves the menu, so the parent is checked too: a
    // removed item counts as outside. The isSelected() tests below make the look change only when
    // the finger crosses the edge, not on every move.
    const bool inside = tracked_->getParent() == this && tracked_->containsWorldPoint(touch->getLocation());
    if (inside && !tracked_->isSelected()) {
        tracked_->selected();
    } else if (!inside && tracked_->isSelected()) {
        tracked_->unselected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    // The reference moves into a local, which keeps the item alive through the calls below while
    // the menu stops tracking it before the callback runs.
    RefPtr<MenuItem> item = std::move(tracked_);
    if (!item) return;
    const bool inside = item->getParent() == this && item->containsWorldPoint(touch->getLocation());
    // The item returns to its resting look before activate(), so the callback finds it unselected.
    // A release outside ends here without running it.
    item->unselected();
    if (inside) {
        // The callback may drop the menu itself, for instance by changing scene; this keeps it
        // alive until activate() returns.
        RefPtr<Menu> hold(this);
        item->activate();
    }
}

void Menu::onTouchCancelled() {
    // Same hand-over as at the end of a touch, but a cancelled touch never activates the item.
    RefPtr<MenuItem> item = std::move(tracked_);
    if (item) item->unselected();
}

void Menu::alignItemsVertically(float padding) {
    const std::vector<MenuItem*> list = items();
    // Starting at minus one padding cancels the extra gap the loop adds, as n items have n - 1
    // gaps. Two items 100 high with padding 5 give -5 + 105 + 105 = 205.
    float height = -padding;
    for (MenuItem* item : list) height += item->getContentSize().height * item->getScaleY() + padding;
    const Size box = getContentSize();
    // y is the top edge of the next item, moving down. For that 205 stack in a 960 box it starts
    // at 480 + 102.5 = 582.5, so the centres land at 532.5 and 427.5, evenly around 480.
    float y = box.height / 2 + height / 2;
    for (MenuItem* item : list) {
        const float h = item->getContentSize().height * item->getScaleY();
        // Positions are item centres, which relies on the (0.5, 0.5) anchor set by MenuItem's
        // constructor; another anchor would shift the item.
        item->setPosition(box.width / 2, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const std::vector<MenuItem*> list = items();
    float width = -padding;
    for (MenuItem* item : list) width += item->getContentSize().width * item->getScaleX() + padding;
    const Size box = getContentSize();
    // x is the left edge of the next item. Widths 100 and 60 with padding 10 total 170, so in a
    // 640 box x starts at 320 - 85 = 235 and the centres are 285 and 375.
    float x = box.width / 2 - width / 2;
    for (MenuItem* item : list) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2, box.height / 2);
        x += w + padding;
    }
}

}  // namespace tl
