/*
 * Lays the level-complete panel over a host scene and turns taps on it into scene changes.
 * Building it loads the panel, hides the host's menu and finds the buttons and sparkles under one
 * plate node. It then stays deaf to touches until showLevel sets the ready flag, so a caller has
 * to create the panel, add it to a scene and call showLevel. From then on a touch is tested
 * against the plate's buttons, and the screen table decides which scene follows.
 */
#include "activities/LevelUp.h"

#include <string>

#include "common/Screens.h"
#include "engine/core/Random.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

constexpr int kPanelZ = 15;
constexpr int kPanelGlobalZ = 10;
constexpr const char* kSparkleNames[3] = {"particleStar1", "particleStar2", "particleStar3"};

// The cast also yields null for a null node, so a sparkle that was not found in the panel is
// simply skipped.
void startSparkle(Node* node, bool start) {
    auto* sparkle = dynamic_cast<ParticleSystem*>(node);
    if (!sparkle) return;
    if (start) {
        sparkle->resetSystem();
    } else {
        sparkle->stopSystem();
    }
}

}  // namespace

LevelUp* LevelUp::createLevelUp(Menu* hostMenu, loadAd* hostLayer, int level) {
    return create(hostMenu, hostLayer, level);
}

LevelUp* LevelUp::create(Menu* hostMenu, loadAd* hostLayer, int level) {
    return makeAutoreleased<LevelUp>(hostMenu, hostLayer, level);
}

bool LevelUp::init(Menu* menu, loadAd* host, int levelNumber) {
    if (!Layer::init()) return false;
    hostLayer = host;
    hostMenu = menu;
    level = levelNumber;

    touchListener = listenToTouches([this](Touch* t, Event* e) { return onTouchBegan(t, e); });

    ready = false;
    panel = loadScene("levelUpMenu.csb");
    // Leaving here comes before the host's menu is touched, so a panel that fails to load does not
    // cost the scene its buttons.
    if (!panel) return false;
    // The scene's own buttons go away while the panel is up.
    if (hostMenu) {
        hostMenu->setEnabled(false);
        hostMenu->setVisible(false);
    }
    panel->setPosition({320, 480});
    panel->setAnchorPoint({0.5f, 0.5f});
    addChild(panel, kPanelZ);
    panel->setGlobalZOrder(kPanelGlobalZ);
    panelTimeline = loadTimeline("levelUpMenu.csb");
    if (panelTimeline) panel->runAction(panelTimeline);

    plate = findByPath(panel, "bg");
    if (plate) {
        home = findByPath(plate, "home");
        next = findByPath(plate, "next");
        refresh = findByPath(plate, "refresh");
        if (auto* number = dynamic_cast<Sprite*>(findByPath(plate, "level")))
            number->setTexture("levelupNumebrs/lev-" + std::to_string(level) + ".png");
        for (int i = 0; i < 3; ++i) {
            starSparkles[i] = findByPath(plate, kSparkleNames[i]);
            // Sparkles are held still from the start; showLevel starts the ones that were earned.
            startSparkle(starSparkles[i], false);
        }
    }
    return true;
}

// Null for an unknown name, and also for a button the panel lacks. The name itself must not be
// null, as a std::string is built from it.
Node* LevelUp::getButton(const char* name) const {
    const std::string n = name;
    return n == "home" ? home : n == "next" ? next : n == "refresh" ? refresh : nullptr;
}

void LevelUp::showLevel() {
    Music::playEffect("congratulation2.mp3");
    if (panelTimeline) panelTimeline->play("enter", false);
    ready = true;
    // The number picks both the animation and the sparkles: 2 plays "star2" and starts the first
    // two sparkles, 1 plays "star1" and starts only the first.
    stars = randomRange(1, 2);
    if (panelTimeline) panelTimeline->play("star" + std::to_string(stars), false);
    startSparkle(starSparkles[0], true);
    if (stars == 2) startSparkle(starSparkles[1], true);
}

void LevelUp::runSceneNumber(int number) {
    if (Scene* first = screens::create(screens::firstOfLevel(number))) runScene(first);
}

bool LevelUp::onTouchBegan(Touch* touch, Event*) {
    if (!ready || !plate) return false;
    // A bounding box is in the space of the button's parent, so the touch is brought into the
    // plate's space before comparing.
    const Vec2 at = plate->convertToNodeSpace(touch->getLocation());
    auto hit = [&](Node* button) { return button && button->getBoundingBox().containsPoint(at); };
    // A button whose screen is not in the game yet leaves the panel as it is. The listeners go before
    // the next screen is built, so its own are untouched.
    auto leave = [this](const screens::Screen* target) {
        // This test has to precede the removal below: with the listeners gone and no scene to run,
        // nothing would answer a tap.
        if (!target || !target->create) return;
        EventDispatcher::instance().removeAllEventListeners();
        runScene(screens::create(target));
    };
    if (hit(home)) {
        leave(&screens::find(ScreenId::GamePlaySceneSelection));
    } else if (hit(refresh)) {
        // This is the level's first screen, not the one just finished: after the spa, level 4
        // starts over with the drive there.
        leave(screens::firstOfLevel(level));
    } else if (hit(next)) {
        // Past the last level firstOfLevel gives null, and leave then does nothing.
        leave(screens::firstOfLevel(level + 1));
    }
    return false;
}
