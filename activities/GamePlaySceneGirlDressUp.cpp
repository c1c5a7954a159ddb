/*
 * Sets up the dress-up room and leaves the wardrobe's behaviour to a table. kWardrobe lists, for
 * each category, the pictures, the sounds and the sprites to change, and wardrobeRow hands it to
 * the shared activity code. addContent places the background, the sliding strip and the girl, then
 * looks up the five sprites that can be dressed. addMenuItems hangs the category buttons on the
 * strip, so the strip has to exist by then. The touch methods make her eye follow the finger and
 * put it back on release.
 */
#include "activities/GamePlaySceneGirlDressUp.h"

#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

using namespace tl;

namespace {

// No physics; leaving stops only the pressed button, and the ad-loading overlay goes up last of all.
const ActivityRow kRow{
    .screen = ScreenId::GamePlaySceneGirlDressUp, .physics = false, .interstitial = true, .interstitialLast = true,
    .home = {60, 860}, .sound = {140, 860}, .next = Vec2{550, 860}, .camera = Vec2{460, 860}, .menuZ = 3,
    .leaveKeepsTimers = true,
    .pointerHand = Placed{{350, 402}, 3},
};

// Shared by all four categories; only the second sound in each row differs.
constexpr const char* kOpenSound = "sounds/dressupitemselec.mp3";

// The four categories of the wardrobe on the right, and what each item changes on her (positions in
// the space of the sprite's bone).
const WardrobeRow kWardrobe{
    .layout = &kWardrobeOnTheRight,
    .buttonImages = "DressUp/Button/%i.png",
    .buttonPositions = {{{104, 382}, {104, 296}, {104, 208}, {104, 122}}},
    .categories = {{
        {kOpenSound, "DressUp/dress/t%i.png", "sounds/dressup1.mp3",
         {.at = {1026.69f, -65.04f}, .retexture = {{{"dress", "DressUp/dress/%i.png"}}}, .moveTo = true, .scale = 2.71f}},
        {kOpenSound, "DressUp/neck/%i.png", "sounds/dressup2.mp3",
         {.at = {1573.05f, -27.97f}, .retexture = {{{"neckle", "DressUp/neck/%i.png"}}}, .moveTo = true, .scale = 2.82f}},
        {kOpenSound, "DressUp/purse/t%i.png", "sounds/dressup3.mp3",
         {.retexture = {{{"purse", "DressUp/purse/%i.png"}}}, .scale = 3, .show = true}},
        {kOpenSound, "DressUp/GridShoes/%i.png", "sounds/dressup4.mp3",
         {.retexture = {{{"leftLegShoes", "DressUp/Shoes1/%i.png"}, {"RightLegShoes", "DressUp/Shoes2/%i.png"}}}}},
    }},
};

constexpr Vec2 kGirlAt{329.82f, 582.49f};
constexpr float kGirlScale = 0.34f;
// The strip starts to move after 1 s and is in place at 1.5 s.
constexpr float kStripWait = 1, kStripSlide = 0.5f;
constexpr int kStripZ = 3;
constexpr int kCategoryMenuZ = 3;

// Her parts the wardrobe dresses, by their bones.
constexpr const char* kEyeLensPath = "MainCenterBone/faceBone/eyelensBone/eyelens";
// The last part of this path and of the four below is spelled the same as the sprite name in
// kWardrobe's retexture lists; keep the two in step.
constexpr const char* kDressPath = "MainCenterBone/dress";
constexpr const char* kNecklacePath = "MainCenterBone/neckle";
// Hangs from the bones of the left arm, so the purse moves with the arm when she waves.
constexpr const char* kPursePath = "MainCenterBone/leftUpperBone/leftCenterBone/leftDownBone/purse";
constexpr const char* kLeftShoePath = "MainCenterBone/leftlegUpperBone/leftlegCenterBone/leftlegDownBone/leftLegShoes";
constexpr const char* kRightShoePath =
    "MainCenterBone/RightLegUpperBone/RightLegCenterBone/RightLegDownBone/RightLegShoes";

// Null if the root is missing, the path is not found, or the node there is not a Sprite.
Sprite* spriteAt(Node* root, const char* path) { return root ? dynamic_cast<Sprite*>(findByPath(root, path)) : nullptr; }

}  // namespace

const ActivityRow& GamePlaySceneGirlDressUp::row() { return kRow; }

const WardrobeRow& GamePlaySceneGirlDressUp::wardrobeRow() const { return kWardrobe; }

void GamePlaySceneGirlDressUp::addContent() {
    if (Sprite* background = Sprite::create("DressUp/bg.png")) {
        background->setAnchorPoint({0, 0});
        background->setPosition({0, 0});
        addChild(background, 0);
    }
    leftStrip = Sprite::create("DressUp/grid.png");
    if (leftStrip) {
        leftStrip->setPosition(kStripStart);
        addChild(leftStrip, kStripZ);
        leftStrip->runAction(Sequence::create(DelayTime::create(kStripWait),
                                              EaseBounceInOut::create(MoveTo::create(kStripSlide, kStripIn))));
    }
    // Has to come before the spriteAt lookups, which search under girl. If she failed to load, all
    // five sprites stay null.
    addGirl();
    startIdleLoop();
    dress = spriteAt(girl, kDressPath);
    necklace = spriteAt(girl, kNecklacePath);
    purse = spriteAt(girl, kPursePath);
    leftShoe = spriteAt(girl, kLeftShoePath);
    rightShoe = spriteAt(girl, kRightShoePath);

    // The hand is part of every activity; nothing here is ever pointed at, so it stays hidden.
    makePhotoFrame();
    Music::playEffect("sounds/dresupstart.mp3");
}

void GamePlaySceneGirlDressUp::addGirl() {
    girl = loadScene("girl.csb");
    // Without her the timeline, the eye and the figure are left unset, and the rest of the screen
    // is still built.
    if (!girl) return;
    girl->setPosition(kGirlAt);
    girl->setScale(kGirlScale);
    addChild(girl, 1);
    girlTimeline = loadTimeline("girl.csb");
    if (girlTimeline) girl->runAction(girlTimeline);
    eyeLens = findByPath(girl, kEyeLensPath);
    if (eyeLens) eyeRest = eyeLens->getPosition();
    setFigure(girl);
}

// A breath, a blink and a giggle, a wave, then a rest: 17 s, over and over.
void GamePlaySceneGirlDressUp::startIdleLoop() {
    // Makes a callback for the named clip. It keeps only the pointer to the name, which is fine
    // for string literals because they last as long as the program. The timeline is checked when
    // the callback runs, not when it is made.
    auto play = [this](const char* animation) {
        return [this, animation] {
            if (girlTimeline) girlTimeline->play(animation, false);
        };
    };
    // Within a round the clips start at 1, 3 and 8 s; the 9 s wait then completes the 17.
    runAction(RepeatForever::create(Sequence::create(steps({
                                                         {1, play("BreathAnimation")},
                                                         {2, play("Neweyeandlips")},
                                                         {5, play("NewHandAnimation")},
                                                     }),
                                                     DelayTime::create(9))));
}

void GamePlaySceneGirlDressUp::addMenuItems(Menu*) {
    // The category buttons ride on the left strip in a menu of their own, usable and pulsing from the
    // start.
    categoryMenu = Menu::create();
    for (MenuItemImage* button : makeCategoryButtons(true)) {
        if (!button) continue;
        categoryMenu->addChild(button);
        scaleUpDown(button, 0.3f, 1.1f, 1.0f);
    }
    categoryMenu->setPosition({0, 0});
    // The button positions count from the strip's corner, so the buttons slide in with it. With no
    // strip the menu goes on the layer, and the same numbers become layer coordinates.
    Node* parent = leftStrip ? static_cast<Node*>(leftStrip) : this;
    parent->addChild(categoryMenu, kCategoryMenuZ);
}

// The buttons' menu is normally a child of the strip, but it is listed by itself as well, which
// covers the case where it sits on the layer. leftStrip is null if its picture did not load, so
// users of the list must allow for a null entry.
std::vector<Node*> GamePlaySceneGirlDressUp::photoControls() { return {menu, categoryMenu, leftStrip}; }

bool GamePlaySceneGirlDressUp::onTouchBegan(Touch* touch, Event* event) {
    // The shared handling decides first; if it refuses the touch, her eye stays where it is and no
    // moves follow.
    if (!ActivityScene::onTouchBegan(touch, event)) return false;
    iMover(3, eyeLens, eyeRest, touchPoint(touch));
    return true;
}

void GamePlaySceneGirlDressUp::onTouchMoved(Touch* touch, Event* event) {
    ActivityScene::onTouchMoved(touch, event);
    iMover(3, eyeLens, eyeRest, touchPoint(touch));
}

void GamePlaySceneGirlDressUp::onTouchEnded(Touch* touch, Event* event) {
    ActivityScene::onTouchEnded(touch, event);
    // Back to the place noted in addGirl, wherever the drag had ended.
    if (eyeLens) eyeLens->setPosition(eyeRest);
}
