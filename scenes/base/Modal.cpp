#include "scenes/base/Modal.h"

#include "engine/core/Node.h"
#include "engine/events/EventDispatcher.h"

using namespace tl;

namespace {

// Below every screen's own fixed priorities (the exit panel's Back is 3); the gate asks first.
constexpr int kPanelPriority = -1000;
constexpr int kGatePriority = -2000;

}  // namespace

int Modal::priorityOf(Level level) { return level == Level::Gate ? kGatePriority : kPanelPriority; }

Modal::~Modal() { lower(); }

bool Modal::isUp() const { return touches_ && touches_->isRegistered(); }

void Modal::raise(Node* owner, std::function<void(Touch*)> onTouch, std::function<void()> onBack) {
    owner_ = owner;
    onTouch_ = std::move(onTouch);
    onBack_ = std::move(onBack);
    auto& events = EventDispatcher::instance();
    if (!isUp()) {
        // "Remove every listener" may have taken an earlier one: start afresh.
        touches_ = EventListenerTouchOneByOne::create();
        touches_->setSwallowTouches(true);
        touches_->onTouchBegan = [this](Touch* touch, Event*) {
            Node* node = owner_.get();
            if (!node || !node->isRunning()) {
                lower();
                return false;
            }
            // The owner may close itself and this modal with it: the handler runs on a copy.
            if (auto handler = onTouch_) handler(touch);
            // Claimed whatever the owner did with it: its moves and its lift stay here too.
            return true;
        };
        events.addEventListenerWithFixedPriority(touches_.get(), priorityOf(level_));
        events.cancelTouches();
    }
    if (onBack_ && !(keys_ && keys_->isRegistered())) {
        keys_ = EventListenerKeyboard::create();
        auto take = [this](KeyCode key, Event* event, bool released) {
            event->stopPropagation();
            if (!released || (key != KeyCode::Back && key != KeyCode::Backspace)) return;
            // The handler may lower this modal: it runs on a copy.
            if (auto back = onBack_) back();
        };
        keys_->onKeyPressed = [take](KeyCode key, Event* event) { take(key, event, false); };
        keys_->onKeyReleased = [take](KeyCode key, Event* event) { take(key, event, true); };
        events.addEventListenerWithFixedPriority(keys_.get(), priorityOf(level_));
    }
}

void Modal::lower() {
    auto& events = EventDispatcher::instance();
    if (touches_ && touches_->isRegistered()) events.removeEventListener(touches_.get());
    if (keys_ && keys_->isRegistered()) events.removeEventListener(keys_.get());
    touches_ = nullptr;
    keys_ = nullptr;
}
