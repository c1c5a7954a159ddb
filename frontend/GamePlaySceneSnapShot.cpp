#include "frontend/GamePlaySceneSnapShot.h"

#include "bridge/NDKHelper.h"
#include "common/Screens.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/Capture.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "promotion/exitMenu.h"
#include "scenes/base/SceneOf.h"

using namespace tl;

namespace {
constexpr Vec2 kHomeAt{84, 220};
constexpr Vec2 kSaveAt{84, 80};
constexpr int kMenuZ = 5;
}  // namespace

Scene* GamePlaySceneSnapShot::createScene() { return sceneOf<GamePlaySceneSnapShot>(); }

GamePlaySceneSnapShot* GamePlaySceneSnapShot::create() { return makeAutoreleased<GamePlaySceneSnapShot>(); }

bool GamePlaySceneSnapShot::init() {
    if (!Layer::init()) return false;

    auto pressed = [this](Ref* sender) { eventHandler(sender); };
    homeItem = MenuItemImage::create("home.png", "home.png", pressed);
    saveItem = MenuItemImage::create("save.png", "save.png", pressed);
    menu = Menu::create();
    for (auto [item, at] : {std::pair{homeItem, kHomeAt}, std::pair{saveItem, kSaveAt}}) {
        if (!item) continue;
        item->setPosition(at);
        scaleUpDown(item, 0.3f, 1.1f, 1.0f);
        menu->addChild(item);
    }
    menu->setPosition({0, 0});
    addChild(menu, kMenuZ);

    // Every photo overwrites the file: the cache must not hand back the one before.
    const std::string path = FileUtils::instance().writablePath() + kPhotoFile;
    TextureCache::instance().removeTextureForKey(path);
    // No photo yet is the player's data missing, not the game's art.
    photo = FileUtils::instance().isFileExist(path) ? Sprite::create(path) : nullptr;
    if (photo) {
        photo->setAnchorPoint({0, 0});
        photo->setPosition({0, 0});
        // The photo holds the game's picture only (never the strip behind a banner), so filling the
        // design area shows it as it was: under a banner the layer is squeezed below the band exactly
        // as the picture was when it was taken, and the photo meets the band with no gap.
        const Size win = Director::getInstance()->getWinSize();
        const Rect box = photo->getBoundingBox();
        if (box.size.width > 0 && box.size.height > 0) {
            photo->setScaleX(win.width / box.size.width);
            photo->setScaleY(win.height / box.size.height);
        }
        addChild(photo, 0);
    } else {
        logTagged("photo", "no photo to show at %s", path.c_str());
    }
    TextureCache::instance().removeUnusedTextures();

    addBlackStrip();
    exitMenu::addExitPanel(menu, this);
    return true;
}

void GamePlaySceneSnapShot::eventHandler(Ref* sender) {
    stopAllEffect();
    playEffect("sounds/selection.mp3");
    if (sender == homeItem) {
        homeItem->setEnabled(false);
        EventDispatcher::instance().removeAllEventListeners();
        if (Scene* next = screens::create(ScreenId::MainMenu)) runScene(next);
        return;
    }
    if (sender != saveItem) return;
    // One save a visit: the button stays off once pressed.
    saveItem->setEnabled(false);
    if (menu) menu->setVisible(false);
    playEffect("sounds/camera.mp3");
    captureScreenFor(this, &GamePlaySceneSnapShot::onScreenShot, kPhotoFile, areaShownBy(this));
}

void GamePlaySceneSnapShot::onScreenShot(bool succeeded, const std::string&) {
    // The menu comes back either way, or a failed capture would leave the child with nothing to tap;
    // only a written photo goes to the gallery.
    if (menu) menu->setVisible(true);
    if (succeeded) SendMessageWithParams("savePhoto", nullptr);
}
