/*
 * Runs the item panel and the photo for screens that describe themselves through a WardrobeRow. A
 * category button fills the item list and builds the panel, the arrows move firstShown through
 * that list and redraw the page, and a tapped thumbnail closes the panel and applies its change to
 * the scene or the figure. The panel owns the arrows and the thumbnail layer in the node tree, so
 * their pointers are only good while it exists. The photo hides the controls, captures the screen
 * and restores them in the callback.
 */
#include "activities/WardrobeScene.h"

#include "bridge/NDKHelper.h"
#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/editor/NodeLookup.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

// The tailor's arrows are drawn from the images as named: "next.png" sits at the right end and goes
// back a page, "back.png" at the left end goes forward.
const WardrobeLayout kWardrobeAlongTheBottom{
    .panelImage = "TakingDressSize/grid.png",
    .start = {312, -300},
    .end = {312.92f, 60.55f},
    .previousImage = "TakingDressSize/next.png",
    .nextImage = "TakingDressSize/back.png",
    .previousAt = {1, 0.5f, 0, 0},
    .nextAt = {0, 0.5f, 0, 0},
    .firstFromNext = true,
    .firstOffset = {15 + 78, 2},
    .step = {WardrobeScene::kItemSize * 0.5f + 78 - 55, 0},
};

// The thumbnails run downwards from the upper arrow: the first sits 102 below it and each further
// one 75 + 40 + 15 = 130 lower, so a page lies at -102, -232 and -362.
const WardrobeLayout kWardrobeOnTheRight{
    .panelImage = "DressUp/grid.png",
    .start = {800, 522},
    .end = {588, 522},
    .previousImage = "DressUp/back.png",
    .nextImage = "DressUp/next.png",
    .previousAt = {0.5f, 1, 0, -10},
    .nextAt = {0.5f, 0.01f, 0, 10},
    .firstFromNext = false,
    .firstOffset = {0, -62 - 40},
    .step = {0, -(WardrobeScene::kItemSize * 0.5f + 40 + 15)},
};

namespace {

constexpr int kPanelZ = 10;
constexpr int kPhotoFrameZ = 100;
constexpr float kSlideIn = 0.5f;

// Fractions of the panel's size plus a fixed shift: {0.5, 1, 0, -10} in a 200 by 600 panel gives
// (100, 590), centred and 10 below the top edge.
Vec2 inPanel(const PanelPoint& p, Size size) {
    return {p.fw * size.width + p.dx, p.fh * size.height + p.dy};
}

}  // namespace

// Only the first "%i" is replaced, so "a%i.png" with 3 gives "a3.png". A pattern without it comes
// back unchanged, and a null pattern gives an empty string.
std::string wardrobeImage(const char* pattern, int n) {
    std::string image = pattern ? pattern : "";
    const size_t at = image.find("%i");
    if (at != std::string::npos) image.replace(at, 2, std::to_string(n));
    return image;
}

// The buttons are not in the tree yet; the caller has to put them in a menu. A button that could
// not be made leaves null in its slot, so the array must be checked entry by entry. The tag is
// what loadLeftScrollView later uses to find the category.
std::array<MenuItemImage*, 4> WardrobeScene::makeCategoryButtons(bool enabled) {
    for (int tag = 1; tag <= 4; ++tag) {
        const std::string image = wardrobeImage(wardrobeRow().buttonImages, tag);
        MenuItemImage* button = MenuItemImage::create(image, image, [this](Ref* sender) { loadLeftScrollView(sender); });
        if (button) {
            button->setTag(tag);
            button->setPosition(wardrobeRow().buttonPositions[tag - 1]);
            button->setEnabled(enabled);
        }
        categoryButtons[tag - 1] = button;
    }
    return categoryButtons;
}

void WardrobeScene::makePhotoFrame() {
    photoFrame = Sprite::create("frame.png");
    if (!photoFrame) return;
    // The middle of the 640 by 960 design area.
    photoFrame->setPosition({320, 480});
    photoFrame->setVisible(false);
    addChild(photoFrame, kPhotoFrameZ);
}

// Starts a category from its first page, whatever was open before. A sender that is no node counts
// as tag 0 and is turned away with other tags outside 1-4, which keeps the table index below in
// range.
void WardrobeScene::loadLeftScrollView(Ref* sender) {
    if (!isSceneTouchEnable()) return;
    auto* button = dynamic_cast<Node*>(sender);
    const int tag = button ? button->getTag() : 0;
    if (tag < 1 || tag > 4) return;
    const WardrobeCategory& category = wardrobeRow().categories[tag - 1];
    Music::playEffect(category.openSound);
    pageSize = 3;
    firstShown = 0;
    if (itemPanel) {
        // Only one panel may exist. Removing it takes its arrows and thumbnails along, and
        // loadLeftMenusList then sets those pointers anew.
        itemPanel->removeFromParentAndCleanup(true);
        itemPanel = nullptr;
    }
    currentCategory = tag;
    itemList.clear();
    // Image numbers start at 1 while list positions start at 0, so position 0 holds image 1.
    for (int i = 1; i <= kItems; ++i) itemList.push_back(wardrobeImage(category.thumbnails, i));
    loadLeftMenusList();
}

// Needs itemList and firstShown already set by loadLeftScrollView. The arrows are made before the
// thumbnails, because updateLeftMenusList measures from an arrow's position.
void WardrobeScene::loadLeftMenusList() {
    const WardrobeLayout& layout = *wardrobeRow().layout;
    itemPanel = Sprite::create(layout.panelImage);
    if (!itemPanel) return;
    itemPanel->setPosition(layout.start);
    addChild(itemPanel, kPanelZ);
    listLayer = Layer::create();
    itemPanel->addChild(listLayer);

    const Size size = itemPanel->getContentSize();
    auto arrow = [&](const char* image, const PanelPoint& at, void (WardrobeScene::*tapped)(Ref*)) {
        MenuItemImage* item = MenuItemImage::create(image, image, [this, tapped](Ref* sender) { (this->*tapped)(sender); });
        // An arrow whose image fails still gets an empty menu, so the thumbnails keep their
        // reference point.
        Menu* menu = item ? Menu::create(item) : Menu::create();
        menu->setPosition(inPanel(at, size));
        itemPanel->addChild(menu);
        return menu;
    };
    previousMenu = arrow(layout.previousImage, layout.previousAt, &WardrobeScene::upperArrowButtonTapped);
    nextMenu = arrow(layout.nextImage, layout.nextAt, &WardrobeScene::lowerArrowButtonTapped);

    itemPanel->runAction(EaseElasticInOut::create(MoveTo::create(kSlideIn, layout.end)));
    // The first page has nothing before it. The next arrow stays visible, as six items fill more
    // than one page of three.
    setArrowShown(previousMenu, false);
    updateLeftMenusList();
}

// The whole thumbnail layer is replaced on each page change, while the panel and its arrows stay.
void WardrobeScene::updateLeftMenusList() {
    if (!itemPanel) return;
    if (listLayer) listLayer->removeFromParentAndCleanup(true);
    listLayer = Layer::create();
    itemPanel->addChild(listLayer);

    const WardrobeLayout& layout = *wardrobeRow().layout;
    Menu* from = layout.firstFromNext ? nextMenu : previousMenu;
    // Along the bottom this starts at the left arrow: thumbnails lie 93, 191 and 289 to its right,
    // the step being 75 + 78 - 55 = 98.
    Vec2 at = (from ? from->getPosition() : Vec2{}) + layout.firstOffset;
    for (int k = 0; firstShown + k < static_cast<int>(itemList.size()) && k < pageSize; ++k) {
        const int index = firstShown + k;
        const std::string& image = itemList[index];
        MenuItemImage* thumbnail =
            MenuItemImage::create(image, image, [this](Ref* sender) { leftMenuListButtonTapped(sender); });
        if (thumbnail) {
            // The tag is the position in the whole list, not on the page: the second page carries
            // 3, 4 and 5. leftMenuListButtonTapped adds 1 to get the image number.
            thumbnail->setTag(index);
            Menu* menu = Menu::create(thumbnail);
            menu->setPosition(at);
            listLayer->addChild(menu);
        }
        // Advances even when a thumbnail could not be made, so the others keep their places.
        at = at + layout.step;
    }
}

void WardrobeScene::upperArrowButtonTapped(Ref*) {
    if (!itemPanel || firstShown == 0) return;
    firstShown -= pageSize;
    if (firstShown < 0) firstShown = 0;
    setArrowShown(nextMenu, true);
    updateLeftMenusList();
    // Back on the first page, this arrow has nowhere left to go.
    if (firstShown == 0) setArrowShown(previousMenu, false);
}

void WardrobeScene::lowerArrowButtonTapped(Ref*) {
    // Never past the last page, however quickly the arrow is tapped.
    if (!itemPanel || firstShown + pageSize >= static_cast<int>(itemList.size())) return;
    firstShown += pageSize;
    setArrowShown(previousMenu, true);
    updateLeftMenusList();
    // With six items, firstShown is 3 on the second page and 3 + 3 reaches the end, so the arrow
    // goes.
    if (firstShown + pageSize >= static_cast<int>(itemList.size())) setArrowShown(nextMenu, false);
}

void WardrobeScene::leftMenuListButtonTapped(Ref* sender) {
    auto* thumbnail = dynamic_cast<Node*>(sender);
    if (!thumbnail || currentCategory < 1 || currentCategory > 4) return;
    // Read before the panel is removed, since the thumbnail goes with it.
    const int number = thumbnail->getTag() + 1;
    if (itemPanel) {
        itemPanel->removeFromParentAndCleanup(true);
        itemPanel = nullptr;
        listLayer = nullptr;
        previousMenu = nextMenu = nullptr;
    }
    // Takes off the item placed earlier for this category. Tags 1-4 among the scene's direct
    // children are therefore reserved for placed items; the category buttons share these numbers
    // but sit inside a menu.
    removeChildByTag(currentCategory, true);
    const WardrobeCategory& category = wardrobeRow().categories[currentCategory - 1];
    Music::playEffect(category.applySound);
    itemNumber = number;
    applyChange(category.change, number);
    itemApplied(currentCategory, number);
    if (burst) burst->resetSystem();
}

// A change is one of two kinds: with placeImage set a new sprite is added and the retexture list
// is ignored, otherwise sprites already on the figure are altered.
void WardrobeScene::applyChange(const WardrobeChange& change, int number) {
    if (change.placeImage) {
        if (Sprite* item = Sprite::create(wardrobeImage(change.placeImage, number))) {
            item->setTag(currentCategory);
            item->setPosition(change.at);
            addChild(item, change.z);
        }
        return;
    }
    for (const WardrobeChange::Retexture& target : change.retexture) {
        // The list has a fixed length of three, so unused entries have a null name and are passed
        // over.
        if (!target.sprite || !figure) continue;
        auto* sprite = dynamic_cast<Sprite*>(findBone(figure, target.sprite));
        if (!sprite) continue;
        sprite->setTexture(wardrobeImage(target.image, number));
        // Position and scale belong to the whole change, so each sprite it names gets the same
        // ones.
        if (change.moveTo) sprite->setPosition(change.at);
        if (change.scale != 0) sprite->setScale(change.scale);
        if (change.show) sprite->setVisible(true);
    }
}

void WardrobeScene::setArrowShown(Menu* arrow, bool shown) {
    if (arrow) arrow->setVisible(shown);
}

// Everything has to be hidden, and the frame shown, before the capture is requested.
void WardrobeScene::forwardButtonTapped() {
    Music::playEffect("sounds/camera.mp3");
    hiddenForPhoto.clear();
    for (Node* control : photoControls()) {
        if (!control) continue;
        control->setVisible(false);
        // onScreenShot makes each of these visible, so photoControls should list only controls
        // meant to be showing, and they must stay alive until then.
        hiddenForPhoto.push_back(control);
    }
    // A panel open for the photo stays hidden; the next category button builds a new one.
    if (itemPanel) itemPanel->setVisible(false);
    if (photoFrame) photoFrame->setVisible(true);
    // The game's picture only: a banner's strip is no part of the princess's photo.
    captureScreenFor(this, &WardrobeScene::onScreenShot, kPhotoFile, areaShownBy(this));
}

void WardrobeScene::onScreenShot(bool succeeded, const std::string&) {
    // The buttons come back either way, or a failed capture would leave the child with a frame and
    // nothing to tap; only a written photo goes to the gallery.
    for (Node* control : hiddenForPhoto) control->setVisible(true);
    hiddenForPhoto.clear();
    if (photoFrame) photoFrame->setVisible(false);
    if (succeeded) SendMessageWithParams("savePhoto", nullptr);
}
