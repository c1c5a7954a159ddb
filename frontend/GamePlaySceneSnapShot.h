// The park's photo, full screen: the picture just taken, a save button that sends it to the gallery
// once per visit, and home to the main menu. It listens to no touches of its own; the Back key opens
// the exit panel as everywhere.
#pragma once

#include <string>

#include "scenes/base/loadAd.h"

namespace tl {
class Menu;
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
}  // namespace tl

class GamePlaySceneSnapShot : public loadAd {
public:
    static constexpr const char* kPhotoFile = "GalleryImageName.png";

    static tl::Scene* createScene();
    static GamePlaySceneSnapShot* create();
    bool init() override;

    void eventHandler(tl::Ref* sender);
    void onScreenShot(bool succeeded, const std::string& path);

    tl::MenuItemImage* getHomeItem() const { return homeItem; }
    tl::MenuItemImage* getSaveItem() const { return saveItem; }
    tl::Menu* getMenu() const { return menu; }
    tl::Sprite* getPhoto() const { return photo; }

private:
    // Not owned: all in this layer's tree.
    tl::MenuItemImage* homeItem = nullptr;
    tl::MenuItemImage* saveItem = nullptr;
    tl::Menu* menu = nullptr;
    tl::Sprite* photo = nullptr;
};
