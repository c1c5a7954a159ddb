#include "scenes/base/ParentalGate.h"

#include <algorithm>

#include "common/SettingsKeys.h"
#include "engine/actions/Actions.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/core/View.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"

using namespace tl;

namespace {

constexpr const char* kFile = "parentalGate.csb";
// Above every screen's panels: the exit panel is drawn at 20, the level-up panel at 10.
constexpr int kLocalZ = 1000;
constexpr float kGlobalZ = 40;
constexpr float kKeyPress = 0.06f;
// What the card keeps free above its X and below its rim, in design points.
constexpr float kBelowBanner = 8;
constexpr float kAboveBottom = 16;

bool gOn = true;
ParentalGate::Observer gObserver;
WeakRef<ParentalGate> gShown;
// The last question asked, so the next one is another.
std::array<int, 3> gLastQuestion{};

void tell(const std::string& what, const std::string& url, const std::string& detail) {
    logDebug("parental gate %s: %s %s", what.c_str(), url.c_str(), detail.c_str());
    if (gObserver) gObserver(what, url, detail);
}

bool hits(Node* node, Vec2 world) {
    return node && node->isVisible() && node->getParent() &&
           node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

}  // namespace

void ParentalGate::setOn(bool on) { gOn = on; }

void ParentalGate::setObserver(Observer observer) { gObserver = std::move(observer); }

ParentalGate* ParentalGate::shown() { return gShown.get(); }

void ParentalGate::openLink(const std::string& url) {
    if (!gOn) {
        Application::openURL(url);
        return;
    }
    if (shown()) {
        logTagged("gate", "a link is already waiting for a grown-up; %s is not asked for", url.c_str());
        return;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    ParentalGate* gate = scene ? create(url) : nullptr;
    if (!gate) {
        // No gate, no way out: a link is never opened unasked.
        logTagged("gate", "no parental gate could be shown; %s stays closed", url.c_str());
        return;
    }
    scene->addChild(gate, kLocalZ);
    gate->ask();
}

ParentalGate* ParentalGate::create(const std::string& url) { return makeAutoreleased<ParentalGate>(url); }

bool ParentalGate::init(const std::string& url) {
    if (!Layer::init()) return false;
    link = url;
    setName("parentalGate");
    root = loadScene(kFile);
    if (!root) return false;
    root->setGlobalZOrder(kGlobalZ);
    addChild(root);
    timeline = loadTimeline(kFile);
    if (timeline) root->runAction(timeline);
    card = findByPath(root, "card");
    closeButton = card ? findByPath(card, "close") : nullptr;
    for (int d = 1; d <= 9; ++d) keys[d - 1] = card ? findByPath(card, "key" + std::to_string(d)) : nullptr;
    for (int i = 0; i < 3; ++i) {
        words[i] = card ? dynamic_cast<Sprite*>(findByPath(card, "word" + std::to_string(i + 1))) : nullptr;
        slots[i] = card ? dynamic_cast<Sprite*>(findByPath(card, "slot" + std::to_string(i + 1))) : nullptr;
    }
    // A gate that cannot be passed or closed is no gate.
    for (Node* key : keys)
        if (!key) return false;
    for (Sprite* word : words)
        if (!word) return false;
    return closeButton != nullptr;
}

Node* ParentalGate::getKey(int digit) const { return digit >= 1 && digit <= 9 ? keys[digit - 1] : nullptr; }

Sprite* ParentalGate::getWord(int i) const { return i >= 1 && i <= 3 ? words[i - 1] : nullptr; }

Sprite* ParentalGate::getSlot(int i) const { return i >= 1 && i <= 3 ? slots[i - 1] : nullptr; }

void ParentalGate::ask() {
    // Three different digits, never the question just asked, from the game's own random source (so
    // a run with a seed knows them).
    do {
        for (int i = 0; i < 3; ++i) {
            int digit = 0;
            do {
                digit = randomRange(1, 9);
            } while ((i > 0 && digit == question[0]) || (i > 1 && digit == question[1]));
            question[i] = digit;
        }
    } while (question == gLastQuestion);
    gLastQuestion = question;
    done = 0;
    for (int i = 0; i < 3; ++i) {
        words[i]->setTexture("gate/word" + std::to_string(question[i]) + ".png");
        if (slots[i]) slots[i]->setTexture("gate/slot.png");
    }
    fitUnderBanner();
    gShown = this;
    modal.raise(this, [this](Touch* touch) { onTouch(touch); }, [this] { refuse("back"); });
    if (timeline) timeline->play("gateIn", false);
    tell("shown", link, std::to_string(question[0]) + std::to_string(question[1]) + std::to_string(question[2]));
}

void ParentalGate::fitUnderBanner() {
    // The card is drawn clear of a banner up to a sixth of the screen. A taller band (a small window,
    // a big ad) would hide the X and the words a grown-up reads: the card then moves down, and shrinks
    // if it must, into the screen below the band; the shade still dims the whole screen.
    auto& settings = Settings::instance();
    Director* director = Director::getInstance();
    const View* view = director->getOpenGLView();
    const float perPoint = view && view->getScaleY() > 0 ? view->getScaleY() : 1;
    const float band = settings.getBool(keys::scaleY, false) ? settings.getInt(keys::adData, 0) / perPoint : 0;
    const float freeTop = director->getWinSize().height - std::max(band, 0.0f) - kBelowBanner;
    // The card's reach in the gate's own space, X included, as the scene file lays it out.
    const Size cardSize = card->getContentSize(), closeSize = closeButton->getContentSize();
    const float bottom = card->getPositionY() - cardSize.height * card->getAnchorPoint().y;
    const float top = std::max(bottom + cardSize.height, bottom + closeButton->getPositionY() +
                                                            closeSize.height * (1 - closeButton->getAnchorPoint().y));
    if (top <= freeTop) return;
    const float scale = std::clamp((freeTop - kAboveBottom) / (top - bottom), 0.1f, 1.0f);
    root->setScale(scale);
    const Vec2 topNow = root->convertToWorldSpace({card->getPositionX(), top});
    root->setPosition(root->getPosition() + Vec2{card->getPositionX() - topNow.x, freeTop - topNow.y});
    if (Node* shade = findByPath(root, "shade")) {
        shade->setScaleX(shade->getScaleX() / scale);
        shade->setScaleY(shade->getScaleY() / scale);
        const Size win = director->getWinSize();
        shade->setPosition(root->convertToNodeSpace({win.width / 2, win.height / 2}));
    }
}

void ParentalGate::onTouch(Touch* touch) {
    if (closed) return;
    const Vec2 at = touch->getLocation();
    if (hits(closeButton, at)) {
        refuse("close");
        return;
    }
    for (int d = 1; d <= 9; ++d) {
        if (hits(keys[d - 1], at)) {
            tapped(d);
            return;
        }
    }
    // Anywhere else the card and the dimmed screen take the touch and nothing happens.
}

void ParentalGate::tapped(int digit) {
    if (digit != question[done]) {
        refuse("wrong-key");
        return;
    }
    Node* key = keys[digit - 1];
    key->stopAllActions();
    key->setScale(1);
    key->runAction(Sequence::create(ScaleTo::create(kKeyPress, 0.9f), ScaleTo::create(kKeyPress, 1)));
    if (slots[done]) slots[done]->setTexture("gate/slotDone.png");
    if (++done == 3) pass();
}

void ParentalGate::pass() {
    const std::string url = link;
    tell("passed", url, "");
    close();
    Application::openURL(url);
}

void ParentalGate::refuse(const char* how) {
    tell("refused", link, how);
    close();
}

void ParentalGate::close() {
    if (closed) return;
    closed = true;
    modal.lower();
    if (gShown.get() == this) gShown = nullptr;
    // Kept to the end of the frame: the touch or key that closed the gate is still being handed out.
    retain();
    autorelease();
    removeFromParent();
}

void ParentalGate::onExit() {
    // The screen under the gate went away (a timer of its own moved on): nothing is opened.
    if (!closed) {
        closed = true;
        modal.lower();
        if (gShown.get() == this) gShown = nullptr;
        tell("refused", link, "left");
    }
    Layer::onExit();
}
