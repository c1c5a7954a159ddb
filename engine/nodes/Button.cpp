// The editor button: its images and what a touch on it reports.
#include "engine/nodes/Button.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Sprite.h"

namespace tl {
namespace {

// Images sit below anything the editor file puts inside the button.
constexpr int kImageZ = -1000000;

}  // namespace

Button* Button::create() {
    return makeAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& selected, const std::string& disabled) {
    auto* button = new Button();
    // The new button is not in the autorelease pool yet, so a failed init can delete it directly.
    // After autorelease() that would be a double release.
    if (!button->init(normal, selected, disabled)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

bool Button::init() {
    if (!Node::init()) return false;
    ensureListener();
    return true;
}

bool Button::init(const std::string& normal, const std::string& selected, const std::string& disabled) {
    if (!init()) return false;
    loadTextures(normal, selected, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& selected,
                          const std::string& disabled) {
    // All three slots are refilled before the size is taken, since setContentSize() lays out
    // whatever they hold. Without a normal image the box keeps its earlier size, and the final
    // refreshImages() does the layout instead.
    normal_ = replaceImage(normal_, normal);
    pressed_ = replaceImage(pressed_, selected);
    disabled_ = replaceImage(disabled_, disabled);
    if (normal_) setContentSize(normal_->getContentSize());
    refreshImages();
}

Sprite* Button::replaceImage(Sprite* old, const std::string& file) {
    // The old image goes first, so a name that is empty or fails to load leaves the slot null
    // rather than showing the previous picture.
    if (old) removeChild(old);
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint({0.5f, 0.5f});
    addChild(sprite, kImageZ);
    return sprite;
}

Sprite* Button::currentImage() const {
    // A state without its own image falls through to the normal one: a disabled button with no
    // disabled image shows normal_, never pressed_.
    if (!enabled_ && disabled_) return disabled_;
    if (enabled_ && highlighted_ && pressed_) return pressed_;
    return normal_;
}

void Button::refreshImages() {
    const Size size = getContentSize();
    Sprite* shown = currentImage();
    for (Sprite* s : {normal_, pressed_, disabled_}) {
        if (!s) continue;
        // Centred, so a pressed image of another size swells around the same middle.
        s->setPosition(size.width / 2, size.height / 2);
        s->setVisible(s == shown);
    }
}

void Button::setContentSize(Size size) {
    // The base stores the size first because refreshImages() reads it back to centre the images: a
    // 100 x 40 box puts them at (50, 20).
    Node::setContentSize(size);
    refreshImages();
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    refreshImages();
}

void Button::ensureListener() {
    touches_.bind(this, &Button::onTouchBegan, &Button::onTouchMoved, &Button::onTouchEnded,
                  &Button::onTouchCancelled);
}

void Button::onEnter() {
    Node::onEnter();
    ensureListener();
}

bool Button::hits(Vec2 world) const {
    const Size size = getContentSize();
    // The point is converted to the button's own space, where the box starts at (0, 0) whatever
    // the anchor or position.
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(world));
}

void Button::report(TouchEventType type) {
    if (!touchCallback_) return;
    // Runs a copy, because the handler may install another callback and so destroy the function
    // object while it is executing.
    TouchCallback callback = touchCallback_;
    callback(this, type);
}

bool Button::onTouchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_ || !visibleInTree(this) || !hits(touch->getLocation())) return false;
    // A handler may remove the button from its parent; this reference keeps it alive until the
    // method returns.
    RefPtr<Button> hold(this);
    held_ = highlighted_ = true;
    refreshImages();
    report(TouchEventType::Began);
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    if (!held_) return;
    RefPtr<Button> hold(this);
    highlighted_ = hits(touch->getLocation());
    refreshImages();
    report(TouchEventType::Moved);
}

void Button::onTouchEnded(Touch* touch) {
    if (!held_) return;
    RefPtr<Button> hold(this);
    const bool inside = hits(touch->getLocation());
    // The press state is cleared before any report, so handlers see the button already released.
    held_ = highlighted_ = false;
    refreshImages();
    if (!inside) {
        report(TouchEventType::Canceled);
        return;
    }
    // Ended comes before the click, and clickCallback_ is read only afterwards, so a click
    // callback set or cleared by the Ended handler takes effect for this release.
    report(TouchEventType::Ended);
    if (clickCallback_) {
        ClickCallback callback = clickCallback_;
        callback(this);
    }
}

void Button::onTouchCancelled() {
    if (!held_) return;
    RefPtr<Button> hold(this);
    held_ = highlighted_ = false;
    refreshImages();
    report(TouchEventType::Canceled);
}

}  // namespace tl
