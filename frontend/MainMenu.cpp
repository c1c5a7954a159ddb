/*
 * Runs the main menu: two animated characters whose eyes follow the finger, a title, a play button
 * that leads to the level map and a second button that opens a store page. init loads the nodes
 * and sets up touch and physics, but the nodes join the layer only in onEnter, which also starts
 * the timelines and loops and puts the banner settings in their menu state. The title waits for
 * onEnterTransitionDidFinish. Touches go through onTouchBegan, which moves the eyes and tests both
 * buttons; play() undoes the banner state and changes the scene one second later.
 */
#include "frontend/MainMenu.h"

#include "common/Screens.h"
#include "common/SettingsKeys.h"
#include "bridge/NDKHelper.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/editor/NodeLookup.h"
#include "engine/editor/SceneLoader.h"
#include "engine/editor/Timeline.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Settings.h"
#include "scenes/base/ParentalGate.h"
#include "promotion/mainAd.h"

using namespace tl;

namespace {

// Above everything else this code adds to the layer: the buttons are at 5 and the sound menu at 6.
constexpr int kPromotionZ = 30;
constexpr const char* kMakersPage = "market://search?q=pub:Quindle";

// Where a node goes in its parent: position in the parent's space, one scale for both axes, and z
// among its siblings. kBack at -1 therefore lies behind kBackground at 0.
struct Placement {
    Vec2 position;
    float scale;
    int z;
};
constexpr Placement kBackground{{320, 480}, 1, 0};
constexpr Placement kBack{{326, 658}, 1, -1};
constexpr Placement kGirl{{494.87f, 215.01f}, 0.5f, 4};
constexpr Placement kBoy{{111.72f, 176.07f}, 0.4f, 3};
constexpr Placement kPlay{{210, 466.2f}, 0.8f, 5};
constexpr Placement kMoreFun{{260, -16.4f}, 1, 5};
constexpr Placement kTitle{{320, 760}, 0.84f, 1};

void place(Node* parent, Node* node, const Placement& p) {
    if (!node) return;
    node->setPosition(p.position);
    node->setScale(p.scale);
    parent->addChild(node, p.z);
}

// One animation of a timeline, as a step of a loop.
std::function<void()> playOnce(Timeline*& timeline, const char* animation) {
    // Captures the caller's pointer by reference, so each run uses the timeline it holds at that
    // moment. The pointer must outlive the loop, so pass a member, not a local.
    return [&timeline, animation] {
        if (timeline) timeline->play(animation, false);
    };
}

}  // namespace

Scene* MainMenu::createScene() {
    // A physics scene, because init attaches an edge body to one of the layer's nodes.
    Scene* scene = PhysicsScene::create();
    if (scene) {
        if (MainMenu* layer = MainMenu::create()) scene->addChild(layer);
    }
    return scene;
}

MainMenu* MainMenu::create() { return makeAutoreleased<MainMenu>(); }

bool MainMenu::init() {
    if (!Layer::init()) return false;
    // Has to come before the sprites and scenes below are loaded, or their textures would be
    // dropped from the cache as well.
    TextureCache::instance().removeAllTextures();
    Settings::instance().setBool(keys::bannerAllowed, true);

    auto& events = EventDispatcher::instance();
    // The last two callbacks share onTouchEnded, so a cancelled touch puts the eyes back just as a
    // release does.
    listenToTouches([this](Touch* t, Event* e) { return onTouchBegan(t, e); },
                    [this](Touch* t, Event* e) { onTouchMoved(t, e); },
                    [this](Touch* t, Event* e) { onTouchEnded(t, e); },
                    [this](Touch* t, Event* e) { onTouchEnded(t, e); });

    // Room above the top edge too, for whatever the menu lets fly.
    const Size visible = Director::getInstance()->getVisibleSize();
    const Size box{visible.width, visible.height + 200};
    Node* edge = Node::create();
    PhysicsBody::attach(PhysicsBody::createEdgeBox(box, PhysicsMaterial{}, 3), edge);
    // The box is centred on its node, so half its size puts the lower left corner at the origin.
    // With a visible size of 640 x 960 the box is 640 x 1160, centred at (320, 580), and all the
    // extra 200 lies above the top edge.
    edge->setPosition({box.width / 2, box.height / 2});
    addChild(edge);
    events.addEventListenerWithSceneGraphPriority(EventListenerAcceleration::create([](Acceleration*, Event*) {}), this);

    background = Sprite::create("mainMenu/bg.png");
    back = Sprite::create("mainMenu/back.png");
    girl = loadScene("girl.csb");
    boy = loadScene("Boy.csb");
    playButton = loadScene("playButtonAnimation.csb");
    moreFunButton = loadScene("MoreFunAnimation.csb");
    title = loadScene("TitleAnimation.csb");
    // These nodes have no parent until onEnter, so the list carries them over; a node that failed
    // to load is left out, and place() skips it too.
    for (Node* node : {static_cast<Node*>(background), static_cast<Node*>(back), girl, boy, playButton, moreFunButton, title}) {
        if (node) waitingToBePlaced.emplace_back(node);
    }
    loadMenuItemImage();
    return true;
}

void MainMenu::loadMenuItemImage() {
    soundItem = getSoundButton({500, 60});
    menu = Menu::create();
    if (soundItem) menu->addChild(soundItem);
    menu->setPosition({0, 0});
    addChild(menu, 6);
}

void MainMenu::onEnter() {
    // Play stays closed to touches until the one-second step below opens it, while the other
    // button answers at once.
    playReady = false;
    moreFunReady = true;
    place(this, background, kBackground);
    place(this, back, kBack);
    place(this, girl, kGirl);
    place(this, boy, kBoy);
    place(this, playButton, kPlay);
    place(this, moreFunButton, kMoreFun);
    // Centred before placing, so that kTitle's position means the middle of the title.
    if (title) title->setAnchorPoint({0.5f, 0.5f});
    place(this, title, kTitle);
    // Cleared only now, when place() has given each loaded node its parent.
    waitingToBePlaced.clear();

    girlTimeline = runTimeline(girl, "girl.csb");
    moreFunTimeline = runTimeline(moreFunButton, "MoreFunAnimation.csb");
    if (moreFunTimeline) moreFunTimeline->play("textAnimation", true);
    playTimeline = runTimeline(playButton, "playButtonAnimation.csb");
    if (playTimeline) playTimeline->play("playButtonCome", false);
    boyTimeline = runTimeline(boy, "Boy.csb");
    titleTimeline = runTimeline(title, "TitleAnimation.csb");
    // Held on its first frame until onEnterTransitionDidFinish starts the title's steps.
    if (titleTimeline) titleTimeline->gotoFrameAndPause(0);

    girlEye = girl ? findByPath(girl, "MainCenterBone/faceBone/eyelensBone/eyelens") : nullptr;
    boyEye = boy ? findByPath(boy, "MainCenterBone/FaceBone/eyelenBone/eyelens") : nullptr;
    // The rest positions must be taken before a touch moves the eyes: eyesFollow works from them
    // and onTouchEnded returns to them.
    if (girlEye) girlEyeRest = girlEye->getPosition();
    if (boyEye) boyEyeRest = boyEye->getPosition();

    // The princess: a breath, a laugh with her eyes and lips, a wave, a rest (15 s).
    runAction(RepeatForever::create(steps({
        {1, playOnce(girlTimeline, "BreathAnimation")},
        {2, [this] {
             // Gaps add up from the start of the loop: breath at 1 s, laugh at 3, wave at 8, and
             // an empty step at 15 that only holds the loop open before it repeats.
             Music::playEffect("sounds/girl-laugh.mp3");
             if (girlTimeline) girlTimeline->play("Neweyeandlips", false);
         }},
        {5, playOnce(girlTimeline, "NewHandAnimation")},
        {7, [] {}},
    })));
    // A separate sequence, since it runs once: it swaps the button's entrance for its looped
    // animation and lets onTouchBegan accept play.
    runSteps(this, {{1, [this] {
                         if (playTimeline) playTimeline->play("PlayAnimation", true);
                         playReady = true;
                     }}});
    // The boy: eyes, a laugh, a breath, a wave, a rest (18 s).
    runAction(RepeatForever::create(steps({
        {0, playOnce(boyTimeline, "Eyeclose")},
        {3, [this] {
             // The boy's steps fall at 0, 3, 6 and 9 s; the two empty ones at 14 and 18 s make up
             // his rest.
             Music::playEffect("sounds/boy-laugh.mp3");
             if (boyTimeline) boyTimeline->play("lipAnimation", false);
         }},
        {3, playOnce(boyTimeline, "BreathAnimation")},
        {3, playOnce(boyTimeline, "HandAnimation")},
        {5, [] {}},
        {4, [] {}},
    })));
    startVoiceLines();
    // A sound setting that was never stored, or is held with another type, counts as off here.
    if (Settings::instance().getBool(keys::KSound).value_or(false)) Music::playbackGroundMusic("sounds/bg.mp3");
    addBlackStrip();

    auto& settings = Settings::instance();
    settings.setBool(keys::bannerAllowed, true);
    promotionLayer = mainAd::createmainAd(nullptr, this);
    // Written after the promotion layer is created, so these values stand whatever its creation
    // did. play() later reverses isOnMain and the hideAd message.
    settings.setBool(keys::isAdShowing, false);
    settings.setBool(keys::isOnMain, true);
    SendMessageWithParams("hideAd", nullptr);
    setScaleY(1.0f);
    if (promotionLayer) addChild(promotionLayer, kPromotionZ);
    // The base call comes last, when the children added above are already in the layer.
    loadAd::onEnter();
}

void MainMenu::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    Music::playEffect("sounds/welcome.mp3");
    if (!title) return;
    auto restart = [this](const char* animation, bool loop) {
        if (!titleTimeline) return;
        // Rewinds first, so each animation starts from the same frame wherever the one before had
        // got to.
        titleTimeline->gotoFrameAndPause(0);
        titleTimeline->play(animation, loop);
    };
    // Gaps again add up: the title comes in at 1 s, its text at 2 s, and the looped scaling starts
    // at 7 s.
    runSteps(title, {
                        {1, [this] {
                             if (titleTimeline) titleTimeline->play("titleCome", false);
                         }},
                        {1, [restart] { restart("TextCome", false); }},
                        {5, [restart] { restart("scaleText", true); }},
                    });
}

// Expects a point in this layer's space; both touch handlers convert before calling.
void MainMenu::eyesFollow(Vec2 point) {
    iMover(3, girlEye, girlEyeRest, point);
    iMover(5, boyEye, boyEyeRest, point);
}

void MainMenu::play() {
    if (playTimeline) playTimeline->gotoFrameAndPause(60);
    // With the listeners gone, no further touch reaches the menu during the second before the
    // scene changes.
    EventDispatcher::instance().removeAllEventListeners();
    playReady = false;
    runSteps(playButton, {{1, [this] {
                               loadBannerAd(this);
                               // Set before showAd is sent, so the store no longer says the main
                               // menu is up when the message goes out.
                               Settings::instance().setBool(keys::isOnMain, false);
                               SendMessageWithParams("showAd", nullptr);
                               cleanup();
                               if (Scene* map = screens::create(ScreenId::GamePlaySceneSelection)) runScene(map);
                           }}});
}

bool MainMenu::onTouchBegan(Touch* touch, Event*) {
    if (!isSceneTouchEnable()) return false;
    // The buttons are children of this layer and their bounding boxes are in its space, so the
    // touch is converted before they are tested.
    const Vec2 at = convertToNodeSpace(touch->getLocation());
    eyesFollow(at);
    if (playReady && playButton && playButton->getBoundingBox().containsPoint(at)) play();
    if (moreFunReady && moreFunButton && moreFunButton->getBoundingBox().containsPoint(at)) {
        // The button stays: the child can come back and press it again.
        ParentalGate::openLink(kMakersPage);
    }
    // Claims the touch even when it hits no button; otherwise the move and end callbacks would not
    // come and the eyes could not follow the finger.
    return true;
}

void MainMenu::onTouchMoved(Touch* touch, Event*) { eyesFollow(convertToNodeSpace(touch->getLocation())); }

void MainMenu::onTouchEnded(Touch*, Event*) {
    if (girlEye) girlEye->setPosition(girlEyeRest);
    if (boyEye) boyEye->setPosition(boyEyeRest);
}
