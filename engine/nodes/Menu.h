// Menus of tappable image items: MenuItem (enabled/selected state and the callback), MenuItemImage
// (normal, selected and disabled images as child sprites) and Menu, which owns the one touch listener
// for all its items. A menu claims a touch that begins on one of its enabled, visible items while the
// menu is enabled and it and all its ancestors are visible; the item's callback runs when that touch
// ends inside the same item. Sliding off unselects the item, sliding back reselects it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/nodes/TouchBinding.h"

namespace tl {

class Sprite;
struct Touch;

using MenuCallback = std::function<void(Ref* sender)>;

// A menu entry: anchor (0.5, 0.5), hit area = its content box. Drawing is up to subclasses.
class MenuItem : public Node {
public:
    MenuItem();

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // The pressed look, on and off; activate() runs the callback.
    virtual void selected();
    virtual void unselected();
    virtual void activate();

    // True when the world point lies inside the item's content box.
    bool containsWorldPoint(Vec2 world) const;

private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item shown by images: the selected image while pressed, the disabled one while disabled (each
// falls back to the normal image when absent). Content size = the normal image's size.
class MenuItemImage : public MenuItem {
public:
    // Null when the normal image is missing (the texture cache logs it); an empty or missing selected
    // or disabled image just means none.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuCallback callback = {});
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback);
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              MenuCallback callback);

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

    // Swap the image shown at rest or while pressed (a toggle button's two faces); null keeps the
    // current one. The item keeps the size it was made with.
    void setNormalImage(Sprite* image);
    void setSelectedImage(Sprite* image);

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_; }
    Sprite* getDisabledImage() const { return disabled_; }
    // The image on show now.
    Sprite* currentImage() const;

private:
    Sprite* addImage(const std::string& file);
    void replaceImage(Sprite*& slot, Sprite* image);
    void refreshImages();

    Sprite* normal_ = nullptr;  // children
    Sprite* selected_ = nullptr;
    Sprite* disabled_ = nullptr;
};

// Holds items and answers touches for them. Anchor (0, 0), position (0, 0), content 640 x 960: items
// are placed in the menu's space, which is its parent's space until the menu is moved.
class Menu : public Node {
public:
    static Menu* create() { return createWithArray({}); }
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray({first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Stacks the items top to bottom (or left to right) centred on the menu's content box.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // The item a touch is tracking, or null.
    MenuItem* getSelectedItem() const { return tracked_.get(); }

    // Re-registers the listener when a cleanup (or "remove every listener" before this scene came on)
    // took it away while the menu was off stage.
    void onEnter() override;

private:
    void ensureListener();
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    // The topmost (last drawn) enabled, visible item under the point.
    MenuItem* itemAt(Vec2 world) const;
    std::vector<MenuItem*> items() const;

    TouchBinding touches_;
    RefPtr<MenuItem> tracked_;  // the item the current touch began on
    bool enabled_ = true;
};

}  // namespace tl
