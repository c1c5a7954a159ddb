// The editor button widget: normal, pressed and disabled images (child sprites, so scripted runs find a
// button by its image), enabled and touch-enabled switches, and its own touch listener. It claims (and
// swallows) a touch that begins inside its box while it and its ancestors are visible and it is enabled
// and touch-enabled, then reports Began, Moved while held, and Ended when released inside (Canceled when
// released outside or when the touch is cancelled). A release inside also runs the click callback.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/nodes/TouchBinding.h"

namespace tl {

class Sprite;
struct Touch;

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Button : public Node {
public:
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    // No images: the hit area is whatever content size the caller gives it.
    static Button* create();
    // A missing image (logged by the texture cache) just means none; content size = the normal image's.
    static Button* create(const std::string& normal, const std::string& selected = "",
                          const std::string& disabled = "");
    Button();
    bool init() override;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled);

    // Replaces the images; an empty name clears that one.
    void loadTextures(const std::string& normal, const std::string& selected = "",
                      const std::string& disabled = "");

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    // Held down with the finger inside.
    bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getPressedImage() const { return pressed_; }
    Sprite* getDisabledImage() const { return disabled_; }
    // The image on show now (null for a button without images).
    Sprite* currentImage() const;

    // The images stay centred in the box (editor files give buttons their own size).
    void setContentSize(Size size) override;

    // Re-registers the listener when a cleanup took it away while the button was off stage.
    void onEnter() override;

private:
    void ensureListener();
    Sprite* replaceImage(Sprite* old, const std::string& file);
    void refreshImages();
    bool hits(Vec2 world) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    void report(TouchEventType type);

    TouchBinding touches_;
    Sprite* normal_ = nullptr;  // children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool held_ = false;
    bool highlighted_ = false;
};

}  // namespace tl
