/*
 * Each action does its work in update and ignores the progress passed in. Nothing here remembers
 * that it has run: a second update would act again, and for ToggleVisibility undo the first. All
 * but CallFunc work on target_, which must be set before update.
 */
#include "engine/actions/InstantActions.h"

#include "engine/core/Node.h"

namespace tl {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return makeAutoreleased<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (!fn_) return;
    // The call-back may stop this action and drop the last reference to it while it runs.
    RefPtr<CallFunc> hold(this);
    fn_();
}

Show* Show::create() {
    return makeAutoreleased<Show>();
}
void Show::update(float) {
    target_->setVisible(true);
}

Hide* Hide::create() {
    return makeAutoreleased<Hide>();
}
void Hide::update(float) {
    target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return makeAutoreleased<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    target_->setVisible(!target_->isVisible());
}

Place* Place::create(Vec2 position) {
    return makeAutoreleased<Place>(position);
}

bool Place::init(Vec2 position) {
    position_ = position;
    return true;
}

void Place::update(float) {
    target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return makeAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    // Stays the last statement: with cleanup this stops the running action too, so no member is
    // read afterwards.
    target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace tl
