// The wardrobe side panel the tailor, the makeup table and the dressing room share: four category
// buttons (tags 1-4), a panel that slides in for the tapped category with its six thumbnails three
// at a time and an arrow for each page, putting the tapped item on the figure (which closes the
// panel), and the photo: the controls hidden, a frame shown, the screen captured to
// "GalleryImageName.png" and "savePhoto" sent once the file is written.
//
// Written once here; each of the three screens hands over its layout, its categories and what the
// photo hides, as data, and keeps the panel's method names as its own. A screen is
// `class X : public ActivityScreen<X, WardrobeScene>` with its `row()`, `wardrobeRow()`,
// `addContent()` (which calls `makePhotoFrame()` and, for the makeup and dress-up, `setFigure()`),
// `addMenuItems()` (which places `makeCategoryButtons()`), and `photoControls()`.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "activities/ActivityScene.h"

namespace tl {
class Layer;
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace tl

// A point in the panel's own space, from its size: (fw·w + dx, fh·h + dy).
struct PanelPoint {
    float fw, fh, dx, dy;
};

// Where the panel comes from and how its arrows and thumbnails are laid out.
struct WardrobeLayout {
    const char* panelImage;
    tl::Vec2 start, end;  // slides from start to end in 0.5 s, elastic
    const char* previousImage;
    const char* nextImage;
    PanelPoint previousAt, nextAt;
    bool firstFromNext;     // the first thumbnail is placed from the next-page arrow, else the previous
    tl::Vec2 firstOffset;   // from that arrow
    tl::Vec2 step;          // from one thumbnail to the next
};

// The tailor's strip along the bottom, and the makeup's and dress-up's on the right.
extern const WardrobeLayout kWardrobeAlongTheBottom;
extern const WardrobeLayout kWardrobeOnTheRight;

// What putting on item n of a category changes on the figure. Image patterns hold "%i" where n goes.
struct WardrobeChange {
    // Tailor: a new sprite of this image, tagged with the category, on the screen at `at`, z `z`
    // (the earlier one of the same category goes first).
    const char* placeImage = nullptr;
    tl::Vec2 at = {};
    int z = 0;
    // Makeup and dress-up: named sprites under the figure's bones get this image.
    struct Retexture {
        const char* sprite;
        const char* image;
    };
    std::array<Retexture, 3> retexture{};
    bool moveTo = false;  // ...and are placed at `at` (in their bone's space)
    float scale = 0;      // ...and scaled, unless 0
    bool show = false;    // ...and shown
};

struct WardrobeCategory {
    const char* openSound;
    const char* thumbnails;  // pattern, n = 1-6
    const char* applySound;
    WardrobeChange change;
};

struct WardrobeRow {
    const WardrobeLayout* layout;
    const char* buttonImages;          // pattern, n = tag 1-4
    std::array<tl::Vec2, 4> buttonPositions;
    std::array<WardrobeCategory, 4> categories;
};

class WardrobeScene : public ActivityScene {
public:
    static constexpr int kItems = 6;
    static constexpr float kItemSize = 150;
    static constexpr const char* kPhotoFile = "GalleryImageName.png";

    // Opens the panel for the sender's category (tag 1-4), while the touch gate is open.
    void loadLeftScrollView(tl::Ref* sender);
    // The panel and its arrows, sliding in; the first page.
    void loadLeftMenusList();
    // The thumbnails of the current page, anew.
    void updateLeftMenusList();
    void upperArrowButtonTapped(tl::Ref* sender);
    void lowerArrowButtonTapped(tl::Ref* sender);
    // Closes the panel and puts the sender's item on.
    void leftMenuListButtonTapped(tl::Ref* sender);
    // Hides the controls and starts the capture.
    void forwardButtonTapped() override;
    // The capture is done: the controls come back, and a written photo goes to the gallery.
    void onScreenShot(bool succeeded, const std::string& path);

    int getCurrentCategory() const { return currentCategory; }
    int getFirstShown() const { return firstShown; }
    int getItemNumber() const { return itemNumber; }
    const std::vector<std::string>& getItemList() const { return itemList; }
    tl::Sprite* getItemPanel() const { return itemPanel; }
    tl::Node* getListLayer() const { return listLayer; }
    tl::Menu* getPreviousArrowMenu() const { return previousMenu; }
    tl::Menu* getNextArrowMenu() const { return nextMenu; }
    tl::MenuItemImage* getCategoryButton(int tag) const {
        return tag >= 1 && tag <= 4 ? categoryButtons[tag - 1] : nullptr;
    }
    tl::Sprite* getPhotoFrame() const { return photoFrame; }
    // The screen's panel table.
    virtual const WardrobeRow& wardrobeRow() const = 0;

protected:
    // The four category buttons (tags 1-4, disabled unless asked), for the screen to put in a menu.
    std::array<tl::MenuItemImage*, 4> makeCategoryButtons(bool enabled);
    // The hidden frame over everything, shown while a photo is taken.
    void makePhotoFrame();
    // The figure whose named sprites the makeup and dress-up items change.
    void setFigure(tl::Node* node) { figure = node; }
    // What the photo hides and shows again: the screen's menus and strips (the panel is handled here).
    virtual std::vector<tl::Node*> photoControls() = 0;
    // After an item is on, for what a screen does besides (the tailor's first dress hides its own).
    virtual void itemApplied(int /*category*/, int /*number*/) {}

    std::array<tl::MenuItemImage*, 4> categoryButtons{};  // not owned: in the screen's menus

private:
    void applyChange(const WardrobeChange& change, int number);
    void setArrowShown(tl::Menu* arrow, bool shown);

    int currentCategory = 0;
    int pageSize = 3;
    int firstShown = 0;
    int itemNumber = 0;
    std::vector<std::string> itemList;
    // Not owned: all in this layer's tree. The panel is null while none exists.
    tl::Sprite* itemPanel = nullptr;
    tl::Node* listLayer = nullptr;
    tl::Menu* previousMenu = nullptr;
    tl::Menu* nextMenu = nullptr;
    tl::Sprite* photoFrame = nullptr;
    tl::Node* figure = nullptr;
    std::vector<tl::Node*> hiddenForPhoto;
};

// The image for item or button n of a pattern: "%i" becomes n.
std::string wardrobeImage(const char* pattern, int n);
