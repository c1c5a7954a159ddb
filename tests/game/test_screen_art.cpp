// The generated art where the screens put it: menu buttons that never lie on each other, the dress
// popup's bubble leaving the princess's face clear, a princess who is not a doll beside the dress
// rack's assistant, the hand spa's new nails exactly over the old ones and its remover bottle clear
// of the shower, and the party's book badge clear of the buttons it is shown beside.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "activities/GamePlayScenePlaying.h"
#include "engine/core/Scene.h"
#include "common/Screens.h"
#include "engine/debug/NodeQuery.h"
#include "engine/editor/NodeLookup.h"
#include "engine/media/Image.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "support/Harness.h"

using namespace tl;
using test::centreOf;

namespace {

template <typename T>
void collect(Node* node, std::vector<T*>& found) {
    if (auto* hit = dynamic_cast<T*>(node)) found.push_back(hit);
    for (Node* child : node->getChildren()) collect(child, found);
}

// How far two boxes lie on each other: the overlap's width and height, both > 0 only when they do.
bool overlaps(const Rect& a, const Rect& b) {
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > 0 && h > 0;
}

std::string describe(const Node* item) {
    std::string image;
    for (const Node* child : item->getChildren())
        if (isShown(child) && !imageOf(child).empty()) image = imageOf(child);
    const Rect box = worldBox(item);
    return (image.empty() ? namePath(item) : image) + " at (" + std::to_string(box.minX()) + ", " +
           std::to_string(box.minY()) + ") " + std::to_string(box.size.width) + " x " +
           std::to_string(box.size.height);
}

// Every screen in the game, on every menu it shows: a finger's tap on one button's art can never
// land on its neighbour's too, and each stays big enough for a child's finger.
TEST(ScreenArtTest, MenuButtonsOfEveryScreenKeepClearOfEachOther) {
    int menus = 0;
    for (const screens::Screen& s : screens::all()) {
        if (!s.create) continue;
        SCOPED_TRACE(s.className);
        test::Harness h;
        h.launch();
        h.show(screens::create(s.id));
        std::vector<Menu*> found;
        collect(h.runningScene(), found);
        for (Menu* menu : found) {
            std::vector<MenuItem*> items;
            for (Node* child : menu->getChildren())
                if (auto* item = dynamic_cast<MenuItem*>(child); item && isShown(item)) items.push_back(item);
            for (size_t i = 0; i < items.size(); ++i) {
                const Rect a = worldBox(items[i]);
                EXPECT_GE(std::min(a.size.width, a.size.height), 44) << describe(items[i]);
                for (size_t j = i + 1; j < items.size(); ++j)
                    EXPECT_FALSE(overlaps(a, worldBox(items[j]))) << describe(items[i]) << " and " << describe(items[j]);
            }
            if (items.size() > 1) ++menus;
        }
    }
    EXPECT_GT(menus, 0);
}

class DressRackArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.show(GamePlayScenePlaying::createScene());
        scene = h.runningLayer<GamePlayScenePlaying>();
        ASSERT_NE(scene, nullptr);
    }
    // The union of the world boxes of every sprite of `root` that shows: where its art is drawn.
    static Rect drawnBox(Node* root) {
        std::vector<Sprite*> sprites;
        collect(root, sprites);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Sprite* sprite : sprites) {
            if (!isShown(sprite) || sprite->getOpacity() == 0) continue;
            const Rect box = worldBox(sprite);
            x0 = std::min(x0, box.minX());
            y0 = std::min(y0, box.minY());
            x1 = std::max(x1, box.maxX());
            y1 = std::max(y1, box.maxY());
        }
        return x1 < x0 ? Rect{} : Rect{x0, y0, x1 - x0, y1 - y0};
    }
    test::Harness h;
    GamePlayScenePlaying* scene = nullptr;
};

// The princess is back beside the rack and comments on the first dress: the popup comes down in
// front of her, and no pixel of its bubble picture lies on her face.
TEST_F(DressRackArtTest, TheDressPopupLeavesThePrincessFaceClear) {
    h.advance(2.1);
    h.tap(centreOf(scene->getBook()));
    h.advance(17.1);
    ASSERT_TRUE(scene->isDressArmed(1));
    h.tap(centreOf(scene->getDress(1)));
    h.advance(1.5);  // the popup has come down and is talking
    ASSERT_LT((scene->getDressPopup()->getPosition() - GamePlayScenePlaying::kPopupShown).length(), 0.01f);

    Node* face = findByPath(scene->getGirl(), "MainCenterBone/faceBone/face");
    auto* bubble = dynamic_cast<Sprite*>(findByPath(scene->getDressPopup(), "bubble"));
    ASSERT_NE(face, nullptr);
    ASSERT_NE(bubble, nullptr);
    const auto bytes = FileUtils::instance().readBytes(bubble->getImageFile());
    ASSERT_TRUE(bytes);
    const auto image = decodePng(*bytes);
    ASSERT_TRUE(image);

    // The face's world box in the bubble picture's pixels (rows from the top).
    const Rect where = worldBox(bubble);
    const Rect faceBox = worldBox(face);
    const float kx = image->width / where.size.width, ky = image->height / where.size.height;
    const int px0 = std::max(0, static_cast<int>((faceBox.minX() - where.minX()) * kx));
    const int px1 = std::min(image->width, static_cast<int>((faceBox.maxX() - where.minX()) * kx) + 1);
    const int row0 = std::max(0, static_cast<int>((where.maxY() - faceBox.maxY()) * ky));
    const int row1 = std::min(image->height, static_cast<int>((where.maxY() - faceBox.minY()) * ky) + 1);
    ASSERT_LT(px0, px1) << "the face lies beside the bubble picture, so the check covers nothing";
    ASSERT_LT(row0, row1) << "the face lies above or below the bubble picture";
    int covered = 0;
    for (int y = row0; y < row1; ++y)
        for (int x = px0; x < px1; ++x)
            if (image->pixels[(static_cast<size_t>(y) * image->width + x) * 4 + 3] > 0) ++covered;
    EXPECT_EQ(covered, 0) << "of the " << (px1 - px0) * (row1 - row0) << " pixels over her face";
}

// Side by side at the start, she stands at least 40 % as tall as the grown-up assistant (the scene
// shows her at 0.3), not a doll at his knee.
TEST_F(DressRackArtTest, ThePrincessIsNotADollBesideTheAssistant) {
    h.advance(2.1);  // he has walked in
    const Rect girl = drawnBox(scene->getGirl());
    const Rect boy = worldBox(scene->getBoy());
    ASSERT_GT(boy.size.height, 0);
    EXPECT_GE(girl.size.height / boy.size.height, 0.4f) << girl.size.height << " beside " << boy.size.height;
    // And all of her is on the screen.
    EXPECT_GE(girl.minX(), 0);
    EXPECT_GE(girl.minY(), 0);
    EXPECT_LE(girl.maxY(), 960);
}

// A sprite's picture where it is drawn: its pixels by world point (no rotation).
class Picture {
public:
    explicit Picture(Node* node) : sprite_(dynamic_cast<Sprite*>(node)) {
        if (!sprite_) return;
        const auto bytes = FileUtils::instance().readBytes(sprite_->getImageFile());
        if (bytes) image_ = decodePng(*bytes);
        box_ = worldBox(sprite_);
    }
    bool ok() const { return image_.has_value() && box_.size.width > 0; }
    int width() const { return image_->width; }
    int height() const { return image_->height; }
    // Pixel (x, y), rows from the top, as a world point (its centre).
    Vec2 worldOf(int x, int y) const {
        return {box_.minX() + (x + 0.5f) * box_.size.width / width(),
                box_.maxY() - (y + 0.5f) * box_.size.height / height()};
    }
    // The pixel's RGBA at a world point; transparent outside the picture.
    std::array<uint8_t, 4> at(Vec2 world) const {
        const int x = static_cast<int>((world.x - box_.minX()) * width() / box_.size.width);
        const int y = static_cast<int>((box_.maxY() - world.y) * height() / box_.size.height);
        if (x < 0 || y < 0 || x >= width() || y >= height()) return {0, 0, 0, 0};
        const uint8_t* p = &image_->pixels[(static_cast<size_t>(y) * width() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

private:
    Sprite* sprite_ = nullptr;
    std::optional<Image> image_;
    Rect box_;
};

// The old red polish is what the remover takes off: every pixel of it lies under the bare nails, and
// every pixel of the new polish lies on a finger, never above its tip.
TEST(HandSpaArtTest, TheBareAndTheNewNailsLieExactlyOverTheOldPolish) {
    test::Harness h;
    h.launch();
    h.show(screens::create(ScreenId::GamePlaySceneHandSpa));
    for (const char* k : {"1", "2"}) {
        SCOPED_TRACE(std::string("hand ") + k);
        const Picture hand(findTarget(h.runningScene(), std::string("hand") + k));
        const Picture bare(findTarget(h.runningScene(), std::string("whiteNail") + k));
        const Picture polish(findTarget(h.runningScene(), std::string("polish") + k));
        ASSERT_TRUE(hand.ok() && bare.ok() && polish.ok());
        int red = 0, redShowing = 0;
        for (int y = 0; y < hand.height(); ++y)
            for (int x = 0; x < hand.width(); ++x) {
                const auto c = hand.at(hand.worldOf(x, y));
                if (c[3] < 255 || c[0] < 180 || c[1] > 90 || c[2] > 110) continue;  // not the old red
                ++red;
                if (bare.at(hand.worldOf(x, y))[3] < 255) ++redShowing;
            }
        EXPECT_GT(red, 400) << "the hand's old polish was not found";
        EXPECT_EQ(redShowing, 0) << "pixels of the old polish the bare nails leave uncovered";
        int painted = 0, offTheFingers = 0;
        for (int y = 0; y < polish.height(); ++y)
            for (int x = 0; x < polish.width(); ++x) {
                if (polish.at(polish.worldOf(x, y))[3] == 0) continue;
                ++painted;
                if (hand.at(polish.worldOf(x, y))[3] == 0) ++offTheFingers;
            }
        EXPECT_GT(painted, 400);
        EXPECT_EQ(offTheFingers, 0) << "pixels of the new polish beyond the fingers";
    }
}

// The bottle comes down to drip on the nails: it hangs under the shower head, not over it.
TEST(HandSpaArtTest, TheRemoverBottleHangsClearOfTheShowerHead) {
    test::Harness h;
    h.launch();
    h.show(screens::create(ScreenId::GamePlaySceneHandSpa));
    Node* bottle = findTarget(h.runningScene(), "Bottle/bottle");
    Node* shower = findTarget(h.runningScene(), "Shower");
    ASSERT_NE(bottle, nullptr);
    ASSERT_NE(shower, nullptr);
    EXPECT_FALSE(overlaps(worldBox(bottle), worldBox(shower)))
        << describe(bottle) << " over " << describe(shower);
}

// At the end of the party the badge is shown at full size over the room for 2 s: the home and sound
// buttons stay in sight and reachable beside it.
TEST(PartyArtTest, TheBookBadgeLeavesTheHomeAndSoundButtonsInSight) {
    test::Harness h;
    h.launch();
    h.show(screens::create(ScreenId::GamePlaySceneBirthDayCelebration));
    Node* badge = findTarget(h.runningScene(), "BookBirthDay2.csb");
    ASSERT_NE(badge, nullptr);
    badge->setScale(1);  // as the book step shows it
    std::vector<Node*> covered;
    for (const char* part : {"BookBirthDay2/book", "BookBirthDay2/glow"}) {
        Node* art = findTarget(h.runningScene(), part);
        ASSERT_NE(art, nullptr) << part;
        // The book swells to 1.15 while it plays.
        Rect box = worldBox(art);
        const float grow = 0.075f;
        box = {box.minX() - box.size.width * grow, box.minY() - box.size.height * grow,
               box.size.width * (1 + 2 * grow), box.size.height * (1 + 2 * grow)};
        for (const Vec2 button : {Vec2{80, 104}, Vec2{200, 110}})
            EXPECT_FALSE(box.containsPoint(button)) << part << " covers the button at " << button.x << ", " << button.y;
    }
}

}  // namespace
