// The scene-graph node: transform, ordering, tree, lifecycle, and the node's share of actions, timers
// and listeners. Everything on screen is a Node.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace tl {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    virtual bool init() { return true; }
    ~Node() override;

    // --- transform -------------------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // parent <- node: T(position) R(rotation) S(scale) T(-anchor * size).
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // (0, 0, w, h) under the node-to-parent transform, axis aligned, in the parent's space.
    Rect getBoundingBox() const;

    // --- appearance ------------------------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    // Opacity and colour as drawn: multiplied down from ancestors that cascade.
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(Color3B c);
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool on);
    void setCascadeColorEnabled(bool on);

    // --- ordering and identity -------------------------------------------------------------------
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return globalZ_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- tree ------------------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int localZ);

    Node* getParent() const { return parent_; }
    // Children in (local z, arrival) order.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // The scene this node is in (walks up), or null.
    Scene* getScene() const;

    // --- actions ---------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers ----------------------------------------------------------------------------------
    // interval 0 = every frame. repeat counts extra runs after the first (kRepeatForever = endless).
    static constexpr unsigned kRepeatForever = ~0u;
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    virtual void update(float /*dt*/) {}

    // --- lifecycle -------------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // Pauses this node's actions, timers and listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, timers and listeners of the whole subtree.
    virtual void cleanup();

    // --- drawing ---------------------------------------------------------------------------------
    // Called in draw order with the node's world transform; plain nodes draw nothing.
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*world*/) {}
    // Whether what this node draws under `world` hides all of `area` (design points): then nothing
    // drawn before it can be seen and the frame starts here. Plain nodes draw nothing, so no.
    virtual bool coversOpaquely(const AffineTransform& /*world*/, const Rect& /*area*/) const { return false; }

    // --- draw order ------------------------------------------------------------------------------
    // The subtree in the order it is drawn: children below 0, this, the rest; then stably sorted by
    // the effective global z (a node with global z 0 takes its parent's).
    void collectDrawOrder(std::vector<Node*>& out) const;
    // Bumped on any change to the tree or to z orders; lets listeners cache the draw order.
    static uint64_t sceneGraphVersion() { return graphVersion_; }

    // Slot in the action manager; owned by it.
    int actionSlot_ = -1;

protected:
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(Color3B parentColor);

private:
    void insertChild(Node* child, int localZ);
    void detachChild(size_t index, bool cleanup);
    void sortChildren() const;
    void collectDrawOrderInto(std::vector<std::pair<float, const Node*>>& out, float inheritedZ) const;
    static void touchGraph() { ++graphVersion_; }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    int localZ_ = 0;
    float globalZ_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // retained
    mutable bool childrenDirty_ = false;

    bool running_ = false;
    bool paused_ = false;

    static uint64_t graphVersion_;
    static uint64_t arrivalCounter_;
};

}  // namespace tl
