// The wardrobe side panel, once, over every wardrobe screen in the game (the tailor, the makeup
// table, the dressing room): a category opens a new panel on page 1, two pages of three and never a
// third, the touch gate stops only the category buttons, the item number counts over the whole list,
// and the photo hides the controls, keeps an open panel hidden and sends "savePhoto" only for a
// written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "activities/WardrobeScene.h"
#include "common/Screens.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"
#include "support/SnapBackend.h"
#include "support/NamedCase.h"

using namespace tl;
using test::centreOf;

namespace {

std::vector<const screens::Screen*> wardrobeScreens() {
    std::vector<const screens::Screen*> built;
    for (ScreenId id : {ScreenId::GamePlaySceneGivingDressSize, ScreenId::GamePlaySceneMakeUp,
                        ScreenId::GamePlaySceneGirlDressUp}) {
        if (screens::find(id).create) built.push_back(&screens::find(id));
    }
    return built;
}

MenuItemImage* itemOf(Menu* menu) {
    if (!menu) return nullptr;
    for (Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<MenuItemImage*>(child)) return item;
    return nullptr;
}

class WardrobePanelTest : public ::testing::TestWithParam<const screens::Screen*> {
protected:
    void SetUp() override {
        h.launch();
        h.show(screens::create(GetParam()));
        scene = h.runningLayer<WardrobeScene>();
        ASSERT_NE(scene, nullptr);
        // The interstitial's overlay goes first, so nothing of it covers the panel.
        h.advance(8);
        h.audio().clear();
    }
    void TearDown() override {
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
    }

    // Opens the category as its button does (the makeup's buttons are still out of reach at first).
    void open(int tag) {
        scene->loadLeftScrollView(scene->getCategoryButton(tag));
        h.advance(0.6);  // slid in
    }
    // The thumbnails on the current page, by their tags.
    std::vector<int> pageTags() const {
        std::vector<int> tags;
        if (!scene->getListLayer()) return tags;
        for (Node* menu : scene->getListLayer()->getChildren())
            if (MenuItemImage* item = itemOf(dynamic_cast<Menu*>(menu))) tags.push_back(item->getTag());
        return tags;
    }
    MenuItemImage* thumbnail(int k) const {
        Node* layer = scene->getListLayer();
        if (!layer || static_cast<int>(layer->getChildren().size()) <= k) return nullptr;
        return itemOf(dynamic_cast<Menu*>(layer->getChildren()[k]));
    }
    bool arrowShown(Menu* arrow) const { return arrow && arrow->isVisible(); }
    void photo(bool readable) {
        backend.readable = readable;
        Renderer::instance().setBackend(&backend);
        scene->forwardButtonTapped();
        test::finishCapture(h);
    }

    test::Harness h;
    WardrobeScene* scene = nullptr;
    test::SnapBackend backend;
};

TEST_P(WardrobePanelTest, ACategoryOpensItsSixItemsOnANewPanelAtPageOneEveryTime) {
    EXPECT_EQ(scene->getItemPanel(), nullptr);
    open(2);
    RefPtr<Sprite> first(scene->getItemPanel());  // held, so a new panel cannot take its place in memory
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(scene->getCurrentCategory(), 2);
    const WardrobeCategory& category = scene->wardrobeRow().categories[1];
    EXPECT_EQ(h.audio().effectsStarted(category.openSound), 1);
    ASSERT_EQ(scene->getItemList().size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(scene->getItemList()[i], wardrobeImage(category.thumbnails, i + 1));
    EXPECT_NEAR(first->getPositionX(), scene->wardrobeRow().layout->end.x, 1e-3);
    EXPECT_NEAR(first->getPositionY(), scene->wardrobeRow().layout->end.y, 1e-3);

    scene->lowerArrowButtonTapped(nullptr);
    EXPECT_EQ(scene->getFirstShown(), 3);
    open(2);
    EXPECT_NE(scene->getItemPanel(), first.get());
    EXPECT_EQ(first->getParent(), nullptr) << "the old panel is thrown away";
    EXPECT_EQ(scene->getFirstShown(), 0);
    EXPECT_EQ(pageTags(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(arrowShown(scene->getPreviousArrowMenu()));
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
}

TEST_P(WardrobePanelTest, TwoPagesOfThreeAndNeverAThird) {
    open(1);
    EXPECT_EQ(pageTags(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(arrowShown(scene->getPreviousArrowMenu()));
    EXPECT_TRUE(arrowShown(scene->getNextArrowMenu()));

    h.tap(centreOf(itemOf(scene->getNextArrowMenu())));
    EXPECT_EQ(pageTags(), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(arrowShown(scene->getPreviousArrowMenu()));
    EXPECT_FALSE(arrowShown(scene->getNextArrowMenu()));
    scene->lowerArrowButtonTapped(nullptr);  // however it is reached, there is no third page
    EXPECT_EQ(pageTags(), (std::vector<int>{3, 4, 5}));

    h.tap(centreOf(itemOf(scene->getPreviousArrowMenu())));
    EXPECT_EQ(pageTags(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(arrowShown(scene->getPreviousArrowMenu()));
    EXPECT_TRUE(arrowShown(scene->getNextArrowMenu()));
}

TEST_P(WardrobePanelTest, WithTheGateClosedCategoriesDoNothingWhileArrowsAndThumbnailsWork) {
    open(1);
    Sprite* panel = scene->getItemPanel();
    scene->disableSceneTouch();
    h.audio().clear();
    scene->loadLeftScrollView(scene->getCategoryButton(3));
    EXPECT_EQ(scene->getCurrentCategory(), 1);
    EXPECT_EQ(scene->getItemPanel(), panel);
    EXPECT_EQ(h.audio().effectsStarted(scene->wardrobeRow().categories[2].openSound), 0);

    scene->lowerArrowButtonTapped(nullptr);
    EXPECT_EQ(pageTags(), (std::vector<int>{3, 4, 5}));
    scene->leftMenuListButtonTapped(thumbnail(1));
    EXPECT_EQ(scene->getItemNumber(), 5);
    EXPECT_EQ(scene->getItemPanel(), nullptr);
    scene->enableSceneTouch();
}

TEST_P(WardrobePanelTest, TheFirstThumbnailOfPageTwoPutsOnItemFourAndClosesThePanel) {
    for (int tag = 1; tag <= 4; ++tag) {
        SCOPED_TRACE(tag);
        open(tag);
        scene->lowerArrowButtonTapped(nullptr);
        h.audio().clear();
        MenuItemImage* first = thumbnail(0);
        ASSERT_NE(first, nullptr);
        h.tap(centreOf(first));
        EXPECT_EQ(scene->getItemNumber(), 4);
        EXPECT_EQ(scene->getItemPanel(), nullptr);
        EXPECT_EQ(h.audio().effectsStarted(scene->wardrobeRow().categories[tag - 1].applySound), 1);
        ASSERT_NE(scene->getBurst(), nullptr);
        EXPECT_TRUE(scene->getBurst()->isActive());
    }
    EXPECT_EQ(h.countLog("missing asset"), 0u);
}

TEST_P(WardrobePanelTest, APhotoHidesTheControlsAndSendsSavePhotoOnceTheFileIsWritten) {
    open(1);
    std::filesystem::remove(h.writableDir() + "/" + WardrobeScene::kPhotoFile);
    Menu* menu = scene->getMenu();
    ASSERT_TRUE(menu->isVisible());
    backend.readable = true;
    Renderer::instance().setBackend(&backend);
    scene->forwardButtonTapped();
    EXPECT_EQ(h.audio().effectsStarted("sounds/camera.mp3"), 1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(scene->getItemPanel()->isVisible());
    ASSERT_NE(scene->getPhotoFrame(), nullptr);
    EXPECT_TRUE(scene->getPhotoFrame()->isVisible());
    EXPECT_EQ(h.sentCount("savePhoto"), 0) << "not before the file is there";

    test::finishCapture(h);
    EXPECT_TRUE(std::filesystem::exists(h.writableDir() + "/" + WardrobeScene::kPhotoFile));
    EXPECT_EQ(h.sentCount("savePhoto"), 1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(scene->getPhotoFrame()->isVisible());
    // The panel that was open stays hidden; the next category brings a new one.
    EXPECT_FALSE(scene->getItemPanel()->isVisible());
    open(2);
    EXPECT_TRUE(scene->getItemPanel()->isVisible());
}

TEST_P(WardrobePanelTest, AFailedCaptureBringsTheButtonsBackAndSendsNothing) {
    photo(false);
    EXPECT_EQ(h.sentCount("savePhoto"), 0);
    EXPECT_TRUE(scene->getMenu()->isVisible());
    EXPECT_FALSE(scene->getPhotoFrame()->isVisible());
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WardrobePanelTest);
INSTANTIATE_TEST_SUITE_P(Screens, WardrobePanelTest, ::testing::ValuesIn(wardrobeScreens()),
                         [](const auto& info) { return std::string(info.param->className); });

}  // namespace
