// The wardrobe side panel, once, over the three screens that carry it (the tailor, the makeup table,
// the dressing room). One row per screen holds everything that differs: where the panel comes from
// and where its arrows and thumbnails stand, the category buttons, each category's sounds, thumbnails
// and what an item does to the figure, and what the photo hides. Each row is walked category by
// category: open, page 2, back, put an item on. Beside it: a category opened again starts afresh, the
// touch gate stops only the category buttons, and the photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "activities/GamePlaySceneGirlDressUp.h"
#include "activities/GamePlaySceneGivingDressSize.h"
#include "activities/GamePlaySceneMakeUp.h"
#include "activities/WardrobeScene.h"
#include "common/Screens.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/media/Capture.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"
#include "support/NamedCase.h"
#include "support/SnapBackend.h"

using namespace tl;
using test::centreOf;

namespace {

// A point in the panel's own space from its size w × h: (fw·w + dx, fh·h + dy).
struct PanelAt {
    // The fractions pick a point of the panel and dx, dy shift it in points. {0.5, 1, 0, -112} is
    // the middle of the top edge and then 112 down, so the place follows the panel picture's size.
    float fw, fh, dx, dy;
};

// One of her sprites (found by name under her bones) and the image it shows for the item put on.
struct Retexture {
    // The name is looked up below the row's figure, and its spelling and capitals must match the
    // name there. One item can change several sprites, as with the three lips or the two shoes.
    const char* sprite;
    const char* image;
};

struct Category {
    // A category works in one of two ways, and `placed` tells which. When it is set, the item is a
    // new sprite on the screen and the retexture fields are not read; when it is null, existing
    // sprites of the figure are changed.
    const char* thumbnails;  // "%i" is 1-6
    const char* applySound;
    int item;  // the item (1-6) the walk puts on
    // The tailor: a sprite of its own on the screen, tagged with the category.
    const char* placed = nullptr;
    Vec2 placedAt{};
    int placedZ = 0;
    // The makeup and the dress-up: her sprites take the item's image...
    std::vector<Retexture> retexture{};
    std::optional<Vec2> at{};  // ...are moved there, in their bone's space
    float scale = 0;           // ...are scaled, unless 0
    bool shows = false;        // ...and are shown; otherwise they are left as they were
};

// What differs between the screens belongs in a row; the tests have no branches by screen name.
// The function fields hold lambdas without captures, so they fit plain function pointers and are
// asked for their nodes once a scene exists.
struct PanelRow {
    const char* name;
    ScreenId screen;
    const char* panelImage;
    Vec2 start, end;  // slides in 0.5 s
    const char* previousImage;
    const char* nextImage;
    PanelAt previousAt, nextAt, firstThumbnail;
    Vec2 step;  // from one thumbnail to the next
    const char* buttonImages;  // "%i" is the tag
    std::array<Vec2, 4> buttonAt;
    bool buttonsEnabled;  // when the screen starts
    int buttonMenuZ;      // the buttons' menu, at (0, 0)...
    Node* (*buttonMenuOn)(WardrobeScene*);  // ...on this node
    const char* openSound;
    std::array<Category, 4> categories;
    Node* (*figure)(WardrobeScene*);  // whose sprites the items change
    std::vector<Node*> (*photoHides)(WardrobeScene*);
};

// These three give null when the scene is another screen. The rows use the result unchecked, which
// holds because each row's functions are called with the scene made from that row's own ScreenId.
GamePlaySceneGivingDressSize* tailor(WardrobeScene* s) { return dynamic_cast<GamePlaySceneGivingDressSize*>(s); }
GamePlaySceneMakeUp* makeup(WardrobeScene* s) { return dynamic_cast<GamePlaySceneMakeUp*>(s); }
GamePlaySceneGirlDressUp* dressUp(WardrobeScene* s) { return dynamic_cast<GamePlaySceneGirlDressUp*>(s); }

const PanelRow kPanels[] = {
    {
        .name = "Tailor",
        .screen = ScreenId::GamePlaySceneGivingDressSize,
        .panelImage = "TakingDressSize/grid.png",
        .start = {312, -300},
        .end = {312.92f, 60.55f},
        // As the images are named: "next.png" at the right end goes back, "back.png" at the left forward.
        .previousImage = "TakingDressSize/next.png",
        .nextImage = "TakingDressSize/back.png",
        .previousAt = {1, 0.5f, 0, 0},
        .nextAt = {0, 0.5f, 0, 0},
        .firstThumbnail = {0, 0.5f, 93, 2},
        .step = {98, 0},
        .buttonImages = "TakingDressSize/buttons/%i.png",
        .buttonAt = {{{49, 362}, {49, 278}, {49, 189}, {49, 102}}},
        .buttonsEnabled = false,
        .buttonMenuZ = 3,
        .buttonMenuOn = [](WardrobeScene* s) -> Node* { return tailor(s)->getLeftStrip(); },
        .openSound = "sounds/selection.mp3",
        .categories = {{
            {.thumbnails = "TakingDressSize/dresses/t%i.png", .applySound = "sounds/givendress1.mp3", .item = 4,
             .placed = "TakingDressSize/dresses/4.png", .placedAt = {449.16f, 371.43f}, .placedZ = 5},
            {.thumbnails = "TakingDressSize/design/%i.png", .applySound = "sounds/givendress2.mp3", .item = 2,
             .placed = "TakingDressSize/design/2.png", .placedAt = {512.3f, 472.73f}, .placedZ = 6},
            {.thumbnails = "TakingDressSize/band/t%i.png", .applySound = "sounds/givendress3.mp3", .item = 6,
             .placed = "TakingDressSize/band/6.png", .placedAt = {483.71f, 473.42f}, .placedZ = 5},
            {.thumbnails = "TakingDressSize/headcover/t%i.png", .applySound = "sounds/givendress4.mp3", .item = 1,
             .placed = "TakingDressSize/headcover/1.png", .placedAt = {466.83f, 600.16f}, .placedZ = 3},
        }},
        .figure = [](WardrobeScene*) -> Node* { return nullptr; },
        .photoHides = [](WardrobeScene* s) -> std::vector<Node*> {
            // The strip and its menu are listed beside the main menu because they hang apart from
            // it. All of these must be visible before the photo, hidden during it and visible
            // again after it.
            return {s->getMenu(), tailor(s)->getLeftStripMenu(), tailor(s)->getLeftStrip()};
        },
    },
    {
        .name = "MakeUp",
        .screen = ScreenId::GamePlaySceneMakeUp,
        .panelImage = "DressUp/grid.png",
        .start = {800, 522},
        .end = {588, 522},
        .previousImage = "DressUp/back.png",
        .nextImage = "DressUp/next.png",
        .previousAt = {0.5f, 1, 0, -10},
        .nextAt = {0.5f, 0.01f, 0, 10},
        .firstThumbnail = {0.5f, 1, 0, -112},
        .step = {0, -130},
        .buttonImages = "MakeUp/Button/%i.png",
        .buttonAt = {{{90, -240}, {244, -240}, {421.5f, -240}, {568, -240}}},
        .buttonsEnabled = false,
        .buttonMenuZ = 6,
        .buttonMenuOn = [](WardrobeScene* s) -> Node* { return s; },
        .openSound = "sounds/makeupselectitem.mp3",
        .categories = {{
            {.thumbnails = "MakeUp/gridlense/%i.png", .applySound = "sounds/makeup1.mp3", .item = 4,
             .retexture = {{"eyelens", "MakeUp/lense/4.png"}}, .at = Vec2{-9.17f, 75.66f}, .scale = 1.1f},
            {.thumbnails = "MakeUp/girdeyelashes/%i.png", .applySound = "sounds/makeup2.mp3", .item = 2,
             .retexture = {{"eyelashes1", "MakeUp/eyebrow/2.png"}}, .shows = true},
            {.thumbnails = "MakeUp/lips/%i.png", .applySound = "sounds/makeup3.mp3", .item = 6,
             .retexture = {{"lip1", "MakeUp/lips/6.png"}, {"lip2", "MakeUp/lips/6.png"}, {"lip3", "MakeUp/lips/6.png"}},
             .scale = 1.15f},
            {.thumbnails = "MakeUp/girdeyeblush/%i.png", .applySound = "sounds/makeup4.mp3", .item = 5,
             .retexture = {{"eyeShade", "MakeUp/eyeblush/5.png"}}, .shows = true},
        }},
        .figure = [](WardrobeScene* s) -> Node* { return makeup(s)->getGirl(); },
        .photoHides = [](WardrobeScene* s) -> std::vector<Node*> { return {s->getMenu()}; },
    },
    {
        .name = "DressUp",
        .screen = ScreenId::GamePlaySceneGirlDressUp,
        .panelImage = "DressUp/grid.png",
        .start = {800, 522},
        .end = {588, 522},
        .previousImage = "DressUp/back.png",
        .nextImage = "DressUp/next.png",
        .previousAt = {0.5f, 1, 0, -10},
        .nextAt = {0.5f, 0.01f, 0, 10},
        .firstThumbnail = {0.5f, 1, 0, -112},
        .step = {0, -130},
        .buttonImages = "DressUp/Button/%i.png",
        .buttonAt = {{{104, 382}, {104, 296}, {104, 208}, {104, 122}}},
        .buttonsEnabled = true,
        .buttonMenuZ = 3,
        .buttonMenuOn = [](WardrobeScene* s) -> Node* { return dressUp(s)->getLeftStrip(); },
        .openSound = "sounds/dressupitemselec.mp3",
        .categories = {{
            {.thumbnails = "DressUp/dress/t%i.png", .applySound = "sounds/dressup1.mp3", .item = 2,
             .retexture = {{"dress", "DressUp/dress/2.png"}}, .at = Vec2{1026.69f, -65.04f}, .scale = 2.71f},
            {.thumbnails = "DressUp/neck/%i.png", .applySound = "sounds/dressup2.mp3", .item = 5,
             .retexture = {{"neckle", "DressUp/neck/5.png"}}, .at = Vec2{1573.05f, -27.97f}, .scale = 2.82f},
            {.thumbnails = "DressUp/purse/t%i.png", .applySound = "sounds/dressup3.mp3", .item = 3,
             .retexture = {{"purse", "DressUp/purse/3.png"}}, .scale = 3, .shows = true},
            {.thumbnails = "DressUp/GridShoes/%i.png", .applySound = "sounds/dressup4.mp3", .item = 4,
             .retexture = {{"leftLegShoes", "DressUp/Shoes1/4.png"}, {"RightLegShoes", "DressUp/Shoes2/4.png"}}},
        }},
        .figure = [](WardrobeScene* s) -> Node* { return dressUp(s)->getGirl(); },
        .photoHides = [](WardrobeScene* s) -> std::vector<Node*> {
            // Here the category buttons' menu is named as well as the strip it hangs on, so each
            // has to be hidden and brought back itself.
            return {s->getMenu(), dressUp(s)->getCategoryMenu(), dressUp(s)->getLeftStrip()};
        },
    },
};

using test::PrintTo;

// Puts the number in place of the first "%i": "TakingDressSize/dresses/t%i.png" with 4 gives
// "TakingDressSize/dresses/t4.png". The pattern must contain "%i", because replacing at a position
// that was not found throws.
std::string numbered(const char* pattern, int n) {
    std::string name = pattern;
    name.replace(name.find("%i"), 2, std::to_string(n));
    return name;
}

// Accepts a null menu, so an arrow or thumbnail that is not there gives null, which `imageOf`
// turns into "none". The check then fails with a readable message instead of a crash.
MenuItemImage* itemOf(Node* menu) {
    if (!menu) return nullptr;
    for (Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<MenuItemImage*>(child)) return item;
    return nullptr;
}

std::string imageOf(MenuItemImage* item) {
    return item && item->getNormalImage() ? item->getNormalImage()->getImageFile() : "none";
}

// Places are compared to a hundredth of a point, because those worked out through the panel or a
// finished slide may differ in the last digits of a float.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
}

class WardrobePanelTest : public ::testing::TestWithParam<PanelRow> {
protected:
    void SetUp() override {
        // A row may name a screen that has no create function yet. Its tests are then skipped
        // before anything is launched; the scene stays null, so the clean-up must not use it.
        if (!screens::find(GetParam().screen).create) GTEST_SKIP() << GetParam().name << " is not in the game yet";
        h.launch();
        h.show(screens::create(GetParam().screen));
        scene = h.runningLayer<WardrobeScene>();
        ASSERT_NE(scene, nullptr);
        // The interstitial's overlay goes first, so nothing of it covers the panel.
        h.advance(8);
        h.audio().clear();
    }
    void TearDown() override {
        // The workers are waited for first, and then the renderer lets go of the backend. The
        // backend is a member of this fixture, so a pointer left in the shared renderer would
        // outlive it and reach into the next test.
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
    }

    // Opens the category as its button does (the tailor's and the makeup's are not usable at first).
    void open(int tag) {
        // The handler is called directly because a disabled button would not take a tap. The wait
        // covers the 0.5 s slide, so the arrows and thumbnails are at their final places when a
        // test taps them.
        scene->loadLeftScrollView(scene->getCategoryButton(tag));
        h.advance(0.6);  // slid in
    }
    // The list layer holds one menu for each thumbnail, and the item is taken out of each in the
    // order they were added. Without a list layer the result is empty, so `at` in the tests throws
    // instead of reading past the end.
    std::vector<MenuItemImage*> thumbnails() const {
        std::vector<MenuItemImage*> items;
        if (!scene->getListLayer()) return items;
        for (Node* menu : scene->getListLayer()->getChildren())
            if (MenuItemImage* item = itemOf(menu)) items.push_back(item);
        return items;
    }
    // The tags count the items from 0: {0, 1, 2} is page 1 and {3, 4, 5} is page 2.
    std::vector<int> pageTags() const {
        std::vector<int> tags;
        for (MenuItemImage* item : thumbnails()) tags.push_back(item->getTag());
        return tags;
    }
    // False also when the arrow does not exist, so a missing arrow and a hidden one count the
    // same.
    bool shown(Menu* arrow) const { return arrow && arrow->isVisible(); }
    // Sounds started since the audio was cleared, her voice lines aside.
    std::vector<std::string> heard() {
        std::vector<std::string> sounds;
        for (const RecordingAudio::Event& e : h.audio().events()) {
            if (e.kind != RecordingAudio::Kind::EffectPlay || e.path.find("expressionSound/") != std::string::npos)
                continue;
            // Cuts the path down to the form used in the table, from "sounds/" on. When "/sounds/"
            // is not found, adding 1 to npos wraps to 0 and the whole path is kept, so an odd path
            // shows up in the comparison.
            sounds.push_back(e.path.substr(e.path.rfind("/sounds/") + 1));
        }
        return sounds;
    }
    // Needs an open panel, since the size is read from it. `onScreen` then carries the point to
    // the screen, where it can be compared with the centre of a node that hangs deeper in the
    // panel.
    Vec2 inPanel(const PanelAt& at) const {
        const Size size = scene->getItemPanel()->getContentSize();
        return {at.fw * size.width + at.dx, at.fh * size.height + at.dy};
    }
    Vec2 onScreen(Vec2 inPanelSpace) const { return scene->getItemPanel()->convertToWorldSpace(inPanelSpace); }

    // The page of the category: its three thumbnails where they stand, and the arrows.
    void expectPage(const Category& category, int page) {
        const PanelRow& row = GetParam();
        const std::vector<MenuItemImage*> items = thumbnails();
        ASSERT_EQ(items.size(), 3u) << "page " << page;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("page " + std::to_string(page) + ", thumbnail " + std::to_string(k));
            // The item's number over both pages, from 0. Page 2, thumbnail 1 gives (2 - 1) * 3 + 1
            // = 4, so its tag is 4 and its picture carries the number 5.
            const int index = (page - 1) * 3 + k;
            EXPECT_EQ(items[k]->getTag(), index);
            EXPECT_EQ(imageOf(items[k]), numbered(category.thumbnails, index + 1));
            // The places follow from the first one and the step. On the makeup table the
            // thumbnails are 112, 242 and 372 below the panel's top edge; at the tailor's they are
            // 93, 191 and 289 from its left edge.
            expectNear(centreOf(items[k]), onScreen(inPanel(row.firstThumbnail) + row.step * static_cast<float>(k)),
                       "thumbnail");
        }
        // There are two pages, so just one arrow shows at a time: next on page 1 and previous on
        // page 2.
        EXPECT_EQ(shown(scene->getPreviousArrowMenu()), page == 2) << "page " << page;
        EXPECT_EQ(shown(scene->getNextArrowMenu()), page == 1) << "page " << page;
    }
    // A short name of what a category has done to the figure so far.
    std::string lookOf(const Category& category, int tag) const {
        // Gives a text that can be compared before and after: the picture of the sprite tagged
        // with the category, or the pictures of all its parts in a row. Places and visibility are
        // not in it, so it tells whether pictures were swapped and nothing more.
        if (category.placed) {
            auto* sprite = dynamic_cast<Sprite*>(scene->getChildByTag(tag));
            return sprite ? sprite->getImageFile() : "none";
        }
        std::string look;
        for (const Retexture& part : category.retexture) look += figureSprite(part.sprite)->getImageFile() + " ";
        return look;
    }
    Sprite* figureSprite(const char* name) const {
        // The tailor's row has no figure, so this gives null there. It also gives null when the
        // name is found on something that is not a sprite, or not at all.
        Node* figure = GetParam().figure(scene);
        return figure ? dynamic_cast<Sprite*>(findBone(figure, name)) : nullptr;
    }
    // What the item put on for the category must have done.
    void expectPutOn(const Category& category, int tag) {
        // The tag is looked for among the scene's direct children, which keeps the category
        // buttons with the same tags out of it, as they sit one level deeper in their menu.
        if (category.placed) {
            auto* sprite = dynamic_cast<Sprite*>(scene->getChildByTag(tag));
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getImageFile(), category.placed);
            EXPECT_EQ(sprite->getParent(), scene);
            expectNear(sprite->getPosition(), category.placedAt, "placed");
            EXPECT_EQ(sprite->getLocalZOrder(), category.placedZ);
            return;
        }
        for (const Retexture& part : category.retexture) {
            SCOPED_TRACE(part.sprite);
            Sprite* sprite = figureSprite(part.sprite);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getImageFile(), part.image);
            // Where the category leaves a property alone, the value from `setAside` must still be
            // there: place (1, 1), scale 0.5, hidden. The lips, for example, get scale 1.15 but
            // have to stay at (1, 1) and hidden.
            expectNear(sprite->getPosition(), category.at.value_or(Vec2{1, 1}), "in its bone");
            EXPECT_FLOAT_EQ(sprite->getScaleX(), category.scale != 0 ? category.scale : 0.5f);
            EXPECT_EQ(sprite->isVisible(), category.shows);
        }
    }
    // Her sprites hidden, shrunk and moved aside first, so whatever the item changes shows.
    void setAside(const Category& category) {
        // Must run before the item is tapped, because `expectPutOn` counts on these odd values.
        // Had the sprites kept their usual ones, an item that wrongly showed or moved a sprite
        // could pass unseen. At the tailor's the list is empty and nothing happens.
        for (const Retexture& part : category.retexture) {
            Sprite* sprite = figureSprite(part.sprite);
            ASSERT_NE(sprite, nullptr) << part.sprite;
            sprite->setVisible(false);
            sprite->setScale(0.5f);
            sprite->setPosition({1, 1});
        }
    }
    void photo(bool readable) {
        // The backend must be in place before the photo is taken. `readable` decides whether the
        // picture can be read back, and so whether the capture succeeds or fails.
        backend.readable = readable;
        Renderer::instance().setBackend(&backend);
        scene->forwardButtonTapped();
        test::finishCapture(h);
    }

    test::Harness h;
    WardrobeScene* scene = nullptr;
    test::SnapBackend backend;
};

TEST_P(WardrobePanelTest, TheCategoryButtonsStandWhereTheScreenPutsThem) {
    const PanelRow& row = GetParam();
    EXPECT_EQ(scene->getItemPanel(), nullptr);
    EXPECT_EQ(scene->getCurrentCategory(), 0);
    for (int tag = 1; tag <= 4; ++tag) {
        SCOPED_TRACE(tag);
        MenuItemImage* button = scene->getCategoryButton(tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTag(), tag);
        EXPECT_EQ(imageOf(button), numbered(row.buttonImages, tag));
        // The pressed picture is the same file as the normal one, so the button has no second look
        // of its own.
        EXPECT_EQ(button->getSelectedImage()->getImageFile(), numbered(row.buttonImages, tag));
        expectNear(button->getPosition(), row.buttonAt[tag - 1], "button");
        // After the 8 s of the set-up the tailor's buttons are still closed, because nobody has
        // tapped the measuring button. Time alone must not open them.
        EXPECT_EQ(button->isEnabled(), row.buttonsEnabled);
        Node* menu = button->getParent();
        ASSERT_NE(dynamic_cast<Menu*>(menu), nullptr);
        EXPECT_EQ(menu->getParent(), row.buttonMenuOn(scene));
        EXPECT_EQ(menu->getLocalZOrder(), row.buttonMenuZ);
        EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    }
    ParticleSystem* burst = scene->getBurst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), Vec2(320, 480));
    EXPECT_EQ(burst->getLocalZOrder(), 5);
}

// The walk: for each category, the panel slides in on page 1, turns to page 2 and back, and the
// chosen item goes on the figure; what the other categories did stays as it was.
TEST_P(WardrobePanelTest, EachCategoryOpensTurnsItsPagesAndPutsItsItemOn) {
    const PanelRow& row = GetParam();
    std::array<std::string, 4> untouched;
    // Taken before any item is put on. Each round compares the categories still to come with these
    // texts, so an item that changes another category's sprites is caught at once.
    for (int tag = 1; tag <= 4; ++tag) untouched[tag - 1] = lookOf(row.categories[tag - 1], tag);

    for (int tag = 1; tag <= 4; ++tag) {
        SCOPED_TRACE("category " + std::to_string(tag));
        const Category& category = row.categories[tag - 1];
        h.audio().clear();
        scene->loadLeftScrollView(scene->getCategoryButton(tag));
        // The whole list is compared, so a second sound or one played twice fails as well.
        EXPECT_EQ(heard(), std::vector<std::string>{row.openSound});
        EXPECT_EQ(scene->getCurrentCategory(), tag);
        Sprite* panel = scene->getItemPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getImageFile(), row.panelImage);
        EXPECT_EQ(panel->getParent(), scene);
        EXPECT_EQ(panel->getLocalZOrder(), 10);
        // No frame has run since the call, so the panel must still be at its starting place.
        expectNear(panel->getPosition(), row.start, "panel before it moves");

        // In 0.5 s, elastic: it swings past its place before it settles there.
        const Vec2 way = row.end - row.start;
        auto dot = [](Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; };
        // How far the panel is along its way: 0 at the start, 1 at the end, more than 1 beyond it.
        // At the makeup table the way is (-212, 0), so at x = 694 it is (-106 * -212) / (212 *
        // 212) = 0.5. The same sum serves the tailor's panel, which comes up from below.
        auto along = [&] { return dot(panel->getPosition() - row.start, way) / dot(way, way); };
        float furthest = 0;
        // 31 frames are one more than the 30 of a 0.5 s slide, so the panel has settled when its
        // place is checked. Stepping frame by frame is needed to see the furthest point, which a
        // single long advance would skip.
        for (int frame = 1; frame <= 31; ++frame) {
            h.step();
            furthest = std::max(furthest, along());
            if (frame == 15) {
                EXPECT_NEAR(along(), 0.5, 0.05) << "half way at 0.25 s";
            }
        }
        expectNear(panel->getPosition(), row.end, "panel in");
        // More than a hundredth past the end. On the way from 800 to 588 that is over 2.12 points,
        // so x must drop below 585.88 at some frame; a slide that just eases to its place never
        // does.
        EXPECT_GT(furthest, 1.01f) << "an elastic slide overshoots";

        std::vector<std::string> six;
        for (int n = 1; n <= 6; ++n) six.push_back(numbered(category.thumbnails, n));
        // The list holds all six items although three are shown at a time, so it does not change
        // with the page.
        EXPECT_EQ(scene->getItemList(), six);
        EXPECT_EQ(imageOf(itemOf(scene->getPreviousArrowMenu())), row.previousImage);
        EXPECT_EQ(imageOf(itemOf(scene->getNextArrowMenu())), row.nextImage);
        expectNear(centreOf(itemOf(scene->getPreviousArrowMenu())), onScreen(inPanel(row.previousAt)), "previous");
        expectNear(centreOf(itemOf(scene->getNextArrowMenu())), onScreen(inPanel(row.nextAt)), "next");
        expectPage(category, 1);

        // A real tap at the arrow's place, so this also shows that the arrow can be reached on
        // screen and nothing lies over it.
        h.tap(centreOf(itemOf(scene->getNextArrowMenu())));
        expectPage(category, 2);
        scene->lowerArrowButtonTapped(nullptr);  // however it is reached, there is no third page
        expectPage(category, 2);
        // Items 1 to 3 are on page 1, so the walk goes back for them and tries the previous arrow.
        // For items 4 to 6 it stays on page 2, where the chosen thumbnail is.
        if (category.item <= 3) {
            h.tap(centreOf(itemOf(scene->getPreviousArrowMenu())));
            expectPage(category, 1);
        }

        setAside(category);
        h.audio().clear();
        // The place on the page that is open now: item 6 gives (6 - 1) % 3 = 2 and item 4 gives 0.
        // `at` throws if the page has fewer thumbnails.
        MenuItemImage* thumbnail = thumbnails().at((category.item - 1) % 3);
        h.tap(centreOf(thumbnail));
        EXPECT_EQ(heard(), std::vector<std::string>{category.applySound});
        EXPECT_EQ(scene->getItemPanel(), nullptr) << "putting an item on closes the panel";
        EXPECT_EQ(scene->getItemNumber(), category.item);
        EXPECT_TRUE(scene->getBurst()->isActive());
        expectPutOn(category, tag);
        // Categories already done are checked in full, with their place, scale and visibility, so
        // a later item may not undo an earlier one.
        for (int earlier = 1; earlier < tag; ++earlier) {
            SCOPED_TRACE("still on: category " + std::to_string(earlier));
            expectPutOn(row.categories[earlier - 1], earlier);
        }
        // For the categories still to come just the pictures are compared, since their sprites
        // have not been set aside yet.
        for (int later = tag + 1; later <= 4; ++later)
            EXPECT_EQ(lookOf(row.categories[later - 1], later), untouched[later - 1]) << "category " << later;
        h.advance(0.3);
    }
    EXPECT_EQ(h.countLog("missing asset"), 0u);
    EXPECT_EQ(h.countLog("bad image"), 0u);
}

TEST_P(WardrobePanelTest, OpeningACategoryAgainThrowsThePanelAwayAndStartsOnPageOne) {
    const PanelRow& row = GetParam();
    open(2);
    RefPtr<Sprite> first(scene->getItemPanel());  // held, so a new panel cannot take its place in memory
    ASSERT_NE(first.get(), nullptr);
    // Turned to page 2 first, so that starting again on page 1 is a real change. The same is done
    // below before category 4 is opened over category 2.
    scene->lowerArrowButtonTapped(nullptr);
    EXPECT_EQ(scene->getFirstShown(), 3);
    h.audio().clear();
    scene->loadLeftScrollView(scene->getCategoryButton(2));
    EXPECT_EQ(heard(), std::vector<std::string>{row.openSound});
    EXPECT_NE(scene->getItemPanel(), first.get());
    // The old panel is still alive through the held reference, so its parent can be read. Null
    // shows that it was taken off the scene and not just covered by the new one.
    EXPECT_EQ(first->getParent(), nullptr) << "the old panel is thrown away";
    expectNear(scene->getItemPanel()->getPosition(), row.start, "a new panel slides in from the start");
    EXPECT_EQ(scene->getFirstShown(), 0);
    // Checked beside the first shown index because the thumbnails are built apart from it: both
    // must be back at the start.
    EXPECT_EQ(pageTags(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(shown(scene->getPreviousArrowMenu()));
    EXPECT_TRUE(shown(scene->getNextArrowMenu()));

    // Another category over an open one: its own items, page 1.
    h.advance(0.6);
    scene->lowerArrowButtonTapped(nullptr);
    scene->loadLeftScrollView(scene->getCategoryButton(4));
    EXPECT_EQ(scene->getCurrentCategory(), 4);
    // Category 4 is at index 3 of the row. Its own first thumbnail shows that the list was
    // replaced and not left over from category 2.
    EXPECT_EQ(scene->getItemList().front(), numbered(row.categories[3].thumbnails, 1));
    EXPECT_EQ(pageTags(), (std::vector<int>{0, 1, 2}));
}

TEST_P(WardrobePanelTest, WithTheGateClosedCategoriesDoNothingWhileArrowsAndThumbnailsWork) {
    const PanelRow& row = GetParam();
    open(1);
    Sprite* panel = scene->getItemPanel();
    // Closed after category 1 has been opened, since with the gate closed no panel would come in
    // at all.
    scene->disableSceneTouch();
    h.audio().clear();
    scene->loadLeftScrollView(scene->getCategoryButton(3));
    EXPECT_EQ(scene->getCurrentCategory(), 1);
    // The same panel, not a new one of the same kind: the refused call must neither throw away the
    // open panel nor start it again, and it must make no sound.
    EXPECT_EQ(scene->getItemPanel(), panel);
    EXPECT_EQ(heard(), std::vector<std::string>{});

    scene->lowerArrowButtonTapped(nullptr);
    EXPECT_EQ(pageTags(), (std::vector<int>{3, 4, 5}));
    // The second thumbnail of page 2 has tag 4, which is item 5. The sound is that of category 1,
    // because category 3 was never taken on.
    scene->leftMenuListButtonTapped(thumbnails().at(1));
    EXPECT_EQ(scene->getItemNumber(), 5);
    EXPECT_EQ(scene->getItemPanel(), nullptr);
    EXPECT_EQ(heard(), std::vector<std::string>{row.categories[0].applySound});
    // The gate is opened again so that the closed state does not stay behind after the test.
    scene->enableSceneTouch();
}

TEST_P(WardrobePanelTest, APhotoHidesTheControlsAndSendsSavePhotoOnceTheFileIsWritten) {
    const PanelRow& row = GetParam();
    Sprite* frame = scene->getPhotoFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getImageFile(), "frame.png");
    EXPECT_EQ(frame->getPosition(), Vec2(320, 480));
    EXPECT_EQ(frame->getLocalZOrder(), 100);
    EXPECT_FALSE(frame->isVisible());

    open(1);
    const std::string file = h.writableDir() + "/GalleryImageName.png";
    // A file left by an earlier run would make the check for its existence pass without a new
    // photo. Removing one that is not there is no error.
    std::filesystem::remove(file);
    const std::vector<Node*> controls = row.photoHides(scene);
    for (Node* control : controls) {
        ASSERT_NE(control, nullptr);
        // Asserted first, because a control that was already hidden would pass the check for being
        // hidden without the photo doing anything.
        ASSERT_TRUE(control->isVisible());
    }
    backend.readable = true;
    Renderer::instance().setBackend(&backend);
    h.audio().clear();
    scene->forwardButtonTapped();
    EXPECT_EQ(heard(), std::vector<std::string>{"sounds/camera.mp3"});
    for (Node* control : controls) EXPECT_FALSE(control->isVisible());
    // The open panel is not in the row's list of controls, since it exists just while a category
    // is open, so it is checked by itself here and after the photo.
    EXPECT_FALSE(scene->getItemPanel()->isVisible());
    EXPECT_TRUE(frame->isVisible());
    // The request is counted straight after the press and again once the capture has finished.
    // Sent too early, it would name a file that is not written yet.
    EXPECT_EQ(h.sentCount("savePhoto"), 0) << "not before the file is there";

    test::finishCapture(h);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(h.sentCount("savePhoto"), 1);
    for (Node* control : controls) EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(frame->isVisible());
    // The panel that was open stays hidden; the next category brings a new one.
    EXPECT_FALSE(scene->getItemPanel()->isVisible());
    // A new panel is made for each opening, so the hidden one does not have to be shown again for
    // the wardrobe to work after a photo.
    open(2);
    EXPECT_TRUE(scene->getItemPanel()->isVisible());
}

TEST_P(WardrobePanelTest, AFailedCaptureBringsTheButtonsBackAndSendsNothing) {
    // With a picture that cannot be read back the capture ends in failure. The clean-up must run
    // on that path too, or the child would be left with the frame on screen and no buttons.
    photo(false);
    EXPECT_EQ(h.sentCount("savePhoto"), 0);
    for (Node* control : GetParam().photoHides(scene)) EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(scene->getPhotoFrame()->isVisible());
}

// Every test runs once for each row, and the row's name becomes part of the test's name.
// GoogleTest wants such names unique and made of letters, digits or underscores, so a new row's
// `name` may not hold spaces.
INSTANTIATE_TEST_SUITE_P(Screens, WardrobePanelTest, ::testing::ValuesIn(kPanels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
