// The parental gate before every link out of the game: nothing opens until a grown-up has tapped the
// three numbers the card spells out, in order; a wrong key, the X or Back close it with nothing opened
// (Back never reaching the exit panel beneath); the question is new at every showing; every touch
// beneath is swallowed while it is up; random tapping passes it far less than 1 time in 20. Then every
// kind of link the game has, on the main menu and on an activity, with the gate on and off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/Screens.h"
#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/editor/NodeLookup.h"
#include "engine/events/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/store/Settings.h"
#include "frontend/MainMenu.h"
#include "promotion/exitMenu.h"
#include "promotion/mainAd.h"
#include "scenes/base/ParentalGate.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "support/LoopbackServer.h"
#include "support/PngFile.h"
#include "support/NamedCase.h"
#include "support/ParentalGateTaps.h"

using namespace tl;
using test::centreOf;

namespace {

constexpr const char* kStore = "market://details?id=com.Quindle.AppOne";

struct Told {
    std::string what, url, detail;
    bool operator==(const Told&) const = default;
};

void PrintTo(const Told& t, std::ostream* out) { *out << t.what << " " << t.url << " " << t.detail; }

class ParentalGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        screen = test::showHostScreen(h);
        ParentalGate::setObserver([this](const std::string& what, const std::string& url, const std::string& detail) {
            told.push_back({what, url, detail});
        });
    }
    void TearDown() override {
        ParentalGate::setObserver(nullptr);
        EXPECT_EQ(h.countLog("missing asset"), 0u);
    }
    ParentalGate* ask(const std::string& url = kStore) {
        ParentalGate::openLink(url);
        return ParentalGate::shown();
    }
    void tapKey(ParentalGate* gate, int digit) { h.tap(centreOf(test::keyShowing(gate, digit))); }
    // A point of `node` (world space) on none of the gate's keys and not on its X.
    static std::optional<Vec2> besideTheGatesButtons(ParentalGate* gate, Node* node) {
        const Rect box = node->getBoundingBox();
        for (float x = box.minX() + 2; x < box.maxX(); x += 4) {
            for (float y = box.minY() + 2; y < box.maxY(); y += 4) {
                const Vec2 p = node->getParent()->convertToWorldSpace({x, y});
                if (!onTheGatesButtons(gate, p)) return p;
            }
        }
        return std::nullopt;
    }
    static bool onTheGatesButtons(ParentalGate* gate, Vec2 world) {
        const Vec2 at = gate->getCard()->convertToNodeSpace(world);
        bool on = gate->getCloseButton()->getBoundingBox().containsPoint(at);
        for (int d = 1; d <= 9; ++d) on = on || gate->getKey(d)->getBoundingBox().containsPoint(at);
        return on;
    }
    // A key that is not the one the gate waits for next.
    static int notThe(int digit) { return digit == 9 ? 1 : digit + 1; }
    std::vector<std::string>& opened() { return h.platform().openedUrls; }

    test::Harness h;
    test::HostScreen* screen = nullptr;
    std::vector<Told> told;
};

TEST_F(ParentalGateTest, NothingOpensUntilTheThreeNumbersAreTappedInOrder) {
    ParentalGate* gate = ask();
    ASSERT_NE(gate, nullptr);
    RefPtr<ParentalGate> held(gate);  // looked at after it has gone
    EXPECT_TRUE(opened().empty());
    // Over everything the screen has, the exit panel's 20 included.
    EXPECT_EQ(gate->getParent(), h.runningScene());
    EXPECT_GT(gate->getChildren()[0]->getGlobalZOrder(), 20);
    // The card stays under a banner across the top tenth of the screen.
    const Rect card = gate->getCard()->getBoundingBox();
    EXPECT_GE(card.minY(), 0);
    EXPECT_LE(card.maxY(), 864);
    const auto question = test::questionShownBy(gate);
    ASSERT_TRUE(question.has_value()) << "each plaque shows a number word";
    EXPECT_EQ(*question, gate->getQuestion()) << "the words are the numbers the gate waits for";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].what, "shown");
    EXPECT_EQ(told[0].url, kStore);
    EXPECT_EQ(told[0].detail, std::to_string((*question)[0]) + std::to_string((*question)[1]) +
                                  std::to_string((*question)[2]));

    // It waits as long as it takes.
    h.advance(30);
    EXPECT_TRUE(opened().empty());
    for (int i = 0; i < 2; ++i) {
        tapKey(gate, (*question)[i]);
        EXPECT_EQ(gate->getSlot(i + 1)->getImageFile(), "gate/slotDone.png") << i;
        EXPECT_EQ(gate->getSlot(3)->getImageFile(), "gate/slot.png");
        EXPECT_TRUE(opened().empty()) << "after " << i + 1 << " numbers";
    }
    tapKey(gate, (*question)[2]);
    EXPECT_EQ(opened(), (std::vector<std::string>{kStore}));
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    EXPECT_EQ(told.back(), (Told{"passed", kStore, ""}));
    h.step(1);
    for (Node* child : h.runningScene()->getChildren()) EXPECT_NE(child->getName(), "parentalGate");
}

TEST_F(ParentalGateTest, AWrongKeyTheXOrBackRefusesAndOpensNothing) {
    struct Case {
        const char* name;
        std::function<void(ParentalGate*)> answer;
        const char* how;
    };
    const Case cases[] = {
        {"a wrong first number", [&](ParentalGate* g) { tapKey(g, notThe(g->getQuestion()[0])); }, "wrong-key"},
        {"the first number twice",
         [&](ParentalGate* g) {
             tapKey(g, g->getQuestion()[0]);
             tapKey(g, g->getQuestion()[0]);
         },
         "wrong-key"},
        {"two right, the last wrong",
         [&](ParentalGate* g) {
             tapKey(g, g->getQuestion()[0]);
             tapKey(g, g->getQuestion()[1]);
             tapKey(g, notThe(g->getQuestion()[2]));
         },
         "wrong-key"},
        {"the X", [&](ParentalGate* g) { h.tap(centreOf(g->getCloseButton())); }, "close"},
        {"the X after two numbers",
         [&](ParentalGate* g) {
             tapKey(g, g->getQuestion()[0]);
             tapKey(g, g->getQuestion()[1]);
             h.tap(centreOf(g->getCloseButton()));
         },
         "close"},
        {"Back", [&](ParentalGate*) { h.key(KeyCode::Back); }, "back"},
        {"Backspace", [&](ParentalGate*) { h.key(KeyCode::Backspace); }, "back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        ParentalGate* gate = ask();
        ASSERT_NE(gate, nullptr);
        RefPtr<ParentalGate> held(gate);
        c.answer(gate);
        ASSERT_EQ(ParentalGate::shown(), nullptr);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), (Told{"refused", kStore, c.how}));
        h.advance(1);
        EXPECT_TRUE(opened().empty());
    }
    // Refused is not stuck: the next link is asked for anew and can be passed.
    ask();
    ASSERT_TRUE(test::passParentalGate(h));
}

TEST_F(ParentalGateTest, OverTheExitPanelBackAndTapsReachOnlyTheGate) {
    exitMenu* panel = exitMenu::addExitPanel(screen->menu, screen);
    ASSERT_NE(panel, nullptr);
    // Closed beneath: Back on the gate must not also open it.
    ASSERT_NE(ask(), nullptr);
    h.key(KeyCode::Back);
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    EXPECT_FALSE(panel->isOpen()) << "Back reached the exit panel too";

    // Open beneath: its buttons stay out of reach, and Back closes the gate only.
    h.key(KeyCode::Back);
    h.advance(0.6);
    ASSERT_TRUE(panel->isOpen());
    ParentalGate* gate = ask();
    ASSERT_NE(gate, nullptr);
    for (const char* name : {"no", "yes"}) {
        const std::optional<Vec2> p = besideTheGatesButtons(gate, panel->getButton(name));
        ASSERT_TRUE(p.has_value()) << "the gate's keys cover all of " << name;
        h.tap(*p);
    }
    EXPECT_EQ(ParentalGate::shown(), gate);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FALSE(h.platform().quitStatus.has_value()) << "yes quit the game under the gate";
    h.key(KeyCode::Back);
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    EXPECT_TRUE(panel->isOpen());
    h.key(KeyCode::Back);
    EXPECT_FALSE(panel->isOpen()) << "once the gate is gone, Back is the exit panel's again";
}

// Under a banner a grown-up still reads the words and sees the X: up to a sixth of the screen the card
// stands as drawn (its top edge at 800, the X's at 812), under a taller band (a big ad, a small window
// with a fixed-height banner) it moves down and shrinks into the screen below it, and is passed and
// closed there by taps as anywhere. The shade still dims the whole screen.
TEST_F(ParentalGateTest, UnderABannerOfAnyHeightTheXAndTheWordsStayInView) {
    struct Case {
        const char* name;
        int bannerPixels;
        float windowHeight;  // the frame's height in pixels, for 960 design points
        float bandTop;       // where the band begins, in design points
        bool asDrawn;
    } cases[] = {
        {"the default tenth", 96, 960, 864, true},
        {"a sixth less 10 points", 150, 960, 810, false},
        {"a quarter", 240, 960, 720, false},
        {"400 pixels", 400, 960, 560, false},
        {"150 pixels over a 440-pixel window", 150, 440, 960 - 150 * 960.0f / 440, false},
    };
    auto worldBox = [](Node* node) {
        const Vec2 a = node->getParent()->convertToWorldSpace(node->getBoundingBox().origin);
        const Vec2 b = node->getParent()->convertToWorldSpace(
            {node->getBoundingBox().maxX(), node->getBoundingBox().maxY()});
        return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View* view = View::create("gate", Size{640 * c.windowHeight / 960, c.windowHeight});
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
        Director::getInstance()->setOpenGLView(view);
        Settings::instance().setBool(keys::scaleY, true);
        Settings::instance().setInt(keys::adData, c.bannerPixels);
        for (bool pass : {false, true}) {
            ParentalGate* gate = ask();
            ASSERT_NE(gate, nullptr);
            h.advance(0.5);  // the card has popped up
            const Rect x = worldBox(gate->getCloseButton()), card = worldBox(gate->getCard());
            if (c.asDrawn) {
                EXPECT_NEAR(card.maxY(), 800, 0.5);
                EXPECT_NEAR(card.minY(), 80, 0.5);
                EXPECT_NEAR(x.maxY(), 812, 0.5);
            }
            EXPECT_LE(x.maxY(), c.bandTop + 0.5f) << "the X reaches under the banner";
            EXPECT_LE(card.maxY(), c.bandTop + 0.5f);
            EXPECT_GE(card.minY(), 0);
            EXPECT_GE(card.size.height, 300) << "too small to read";
            for (int i = 1; i <= 3; ++i) EXPECT_LE(worldBox(gate->getWord(i)).maxY(), c.bandTop);
            const Rect shade = worldBox(findByPath(gate->getChildren()[0], "shade"));
            EXPECT_TRUE(shade.minX() < 0.5f && shade.minY() < 0.5f && shade.maxX() > 639.5f && shade.maxY() > 959.5f)
                << shade.minX() << " " << shade.minY() << " " << shade.maxX() << " " << shade.maxY();
            if (pass) {
                EXPECT_TRUE(test::passParentalGate(h));
            } else {
                h.tap(centreOf(gate->getCloseButton()));
                EXPECT_EQ(ParentalGate::shown(), nullptr) << "the X missed";
            }
        }
    }
    Director::getInstance()->setOpenGLView(nullptr);
    EXPECT_EQ(opened().size(), 5u);
}

TEST_F(ParentalGateTest, TheQuestionIsNewAtEveryShowing) {
    // 504 questions can be asked (9 x 8 x 7): enough showings that a repeat would come up.
    std::set<std::array<int, 3>> seen;
    std::array<int, 3> last{};
    for (int showing = 0; showing < 2000; ++showing) {
        ParentalGate* gate = ask();
        ASSERT_NE(gate, nullptr);
        const auto question = test::questionShownBy(gate);
        ASSERT_TRUE(question.has_value());
        const auto [a, b, c] = *question;
        EXPECT_TRUE(a != b && b != c && a != c) << "three different numbers";
        ASSERT_NE(*question, last) << "showing " << showing << " asks what the one before asked";
        last = *question;
        seen.insert(*question);
        h.key(KeyCode::Back);
        ASSERT_EQ(ParentalGate::shown(), nullptr);
    }
    EXPECT_GE(seen.size(), 480u) << "some questions never come";
}

TEST_F(ParentalGateTest, WhileUpItSwallowsEveryTouchAndCancelsAFingerDown) {
    test::TouchesHeard beneath(screen);
    int pressed = 0;
    auto* item = MenuItemImage::create("SoundOn.png", "SoundOn.png", [&](Ref*) { ++pressed; });
    ASSERT_NE(item, nullptr);
    item->setPosition({40, 40});
    screen->menu->addChild(item);

    h.touchDown({600, 40});
    ParentalGate* gate = ask();
    ASSERT_NE(gate, nullptr);
    h.touchMove({610, 40});
    h.touchUp({610, 40});
    EXPECT_EQ(beneath.phases, (std::vector<std::string>{"began", "cancelled"}));
    // Everywhere but its keys and its X, on the card and around it.
    for (float x = 20; x < 640; x += 60) {
        for (float y = 20; y < 960; y += 60) {
            if (!onTheGatesButtons(gate, {x, y})) h.tap({x, y});
        }
    }
    EXPECT_EQ(ParentalGate::shown(), gate) << "a tap beside the keys closed the gate";
    EXPECT_EQ(beneath.phases, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(pressed, 0);

    h.tap(centreOf(gate->getCloseButton()));
    h.tap({40, 40});
    h.tap({600, 40});
    EXPECT_EQ(pressed, 1) << "gone, the screen is its own again";
    EXPECT_EQ(beneath.phases, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
}

TEST_F(ParentalGateTest, ASecondLinkWhileTheGateIsUpIsNotAskedFor) {
    ParentalGate* gate = ask("market://details?id=first");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(ask("market://details?id=second"), gate);
    EXPECT_EQ(gate->getLink(), "market://details?id=first");
    ASSERT_TRUE(test::passParentalGate(h));
    h.advance(1);
    EXPECT_EQ(opened(), (std::vector<std::string>{"market://details?id=first"}));
}

TEST_F(ParentalGateTest, AScreenLeftUnderTheGateTakesItAlongAndOpensNothing) {
    ASSERT_NE(ask(), nullptr);
    test::HostScreen* next = test::showHostScreen(h);
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    EXPECT_EQ(told.back(), (Told{"refused", kStore, "left"}));
    EXPECT_TRUE(opened().empty());
    int heard = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++heard, true; };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, next);
    h.tap({320, 480});
    EXPECT_EQ(heard, 1) << "the gate's hold on the touches left with it";
}

TEST_F(ParentalGateTest, SwitchedOffALinkOpensAtOnce) {
    test::ParentalGateOff off;
    EXPECT_EQ(ask(), nullptr);
    EXPECT_EQ(opened(), (std::vector<std::string>{kStore}));
    EXPECT_TRUE(told.empty());
}

// How often a child tapping at random gets through: taps spread evenly over the whole screen, or
// only on the keys, until the gate lets the link through or refuses it.
TEST_F(ParentalGateTest, RandomTappingPassesFarLessThanOneTimeInTwenty) {
    constexpr int kShowings = 2000;
    std::mt19937 finger(20240607);
    std::uniform_real_distribution<float> x(0, 640), y(0, 960);
    std::uniform_int_distribution<int> anyKey(1, 9);
    struct Way {
        const char* name;
        bool keysOnly;
    };
    for (const Way& way : {Way{"anywhere on the screen", false}, Way{"only on the keys", true}}) {
        SCOPED_TRACE(way.name);
        int passed = 0, taps = 0;
        for (int showing = 0; showing < kShowings; ++showing) {
            ParentalGate* gate = ask();
            ASSERT_NE(gate, nullptr);
            h.advance(0.3);  // the card has popped up to its full size
            const size_t before = opened().size();
            for (int tap = 0; tap < 10000 && ParentalGate::shown(); ++tap, ++taps) {
                const Vec2 p = way.keysOnly ? centreOf(gate->getKey(anyKey(finger))) : Vec2{x(finger), y(finger)};
                h.touchDown(p);
                h.touchUp(p);
            }
            ASSERT_EQ(ParentalGate::shown(), nullptr) << "ten thousand taps and the gate still up";
            if (opened().size() > before) ++passed;
            h.step(1);  // the closed gate goes
        }
        std::printf("random tapping %s: %d passes in %d showings (%.2f %%), %.1f taps a showing\n", way.name, passed,
                    kShowings, 100.0 * passed / kShowings, static_cast<double>(taps) / kShowings);
        EXPECT_LT(passed * 20, kShowings);
        RecordProperty(way.keysOnly ? "passesKeysOnly" : "passesAnywhere", passed);
    }
}

// --- Every link of the game --------------------------------------------------------------------------

constexpr const char* kFeedPath = "/quindle_extra/universal/start_universal_portrait.txt";
constexpr const char* kExitFeedPath = "/quindle_extra/universal/back_exit.xml";
constexpr const char* kPrivacyPage = "https://quindle.example/privacy/";

class EveryLinkTest;

struct Link {
    const char* name;
    ScreenId screen;
    // Reaches the link as a player does and taps it; answers the address a player expects it to open.
    std::function<std::string(EveryLinkTest&)> tap;
};

using test::PrintTo;

class EveryLinkTest : public ::testing::TestWithParam<Link> {
public:
    // A launch against a promotion server with everything: the privacy button, the featured app, the
    // new-apps sheet and the exit panel's apps, and the maker's privacy page.
    void SetUp() override {
        h.launch();
        setPromotionServer(server.url(""));
        servers().privacyPage = kPrivacyPage;
        server.route(kFeedPath, 200, "ok");
        server.route(kExitFeedPath, 200, "<ids>one,two,three,four</ids><img>x</img>");
        auto& s = Settings::instance();
        for (auto [key, file, w, hgt] : {std::tuple{keys::adImagePath, "adImage.png", 480, 640},
                                         std::tuple{keys::newImagePath, "newImage.png", 240, 240},
                                         std::tuple{keys::exitImagePath, "exitImage.png", 400, 400}}) {
            const std::string path = h.writableDir() + "/" + file;
            ASSERT_TRUE(test::writePng(path, w, hgt));
            s.setString(key, path);
        }
        s.setString(keys::rulesMetaResponce, "a=on|b=off|c=3|d=4|e=2|apps=n1,n2,n3,n4|new=x|f=com.featured|g=y");
        s.setString(keys::rulesExitMetaResponce, "<ids>one,two,three,four</ids><img>x</img>");
        s.setBool(keys::downloadAdImageComplete, true);
        s.setBool(keys::downloadThumbImageComplete, true);
        s.setBool(keys::downloadExitImageComplete, true);
    }
    void TearDown() override { servers().privacyPage.clear(); }

    // The screen, once its requests to the server are answered.
    void showTheScreen() {
        h.show(screens::create(GetParam().screen));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (network::HttpClient::getInstance()->pendingRequests() > 0 && std::chrono::steady_clock::now() < until) {
            h.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        h.advance(8);  // the featured app is in; an activity's interstitial has gone
    }
    mainAd* promotion() { return h.runningLayer<MainMenu>()->getPromotion(); }
    void closeTheFeaturedApp() {
        h.tap(centreOf(promotion()->getNode("cross")));
        h.advance(0.6);
    }
    // The main menu's exit panel, slid in.
    void openTheMainMenusExitPanel() {
        closeTheFeaturedApp();
        h.key(KeyCode::Back);
        h.advance(0.6);
    }
    exitMenu* activityExitPanel() {
        for (Node* child : h.runningScene()->getChildren()[0]->getChildren())
            if (auto* panel = dynamic_cast<exitMenu*>(child)) return panel;
        return nullptr;
    }
    void openTheActivitysExitPanel() {
        h.key(KeyCode::Back);
        h.advance(0.6);
    }

    test::Harness h;
    test::LoopbackServer server;
};

const Link kLinks[] = {
    {"MoreFun", ScreenId::MainMenu,
     [](EveryLinkTest& t) {
         t.h.tap(centreOf(t.h.runningLayer<MainMenu>()->getMoreFunButton()));
         return std::string("market://search?q=pub:Quindle");
     }},
    {"TheFeaturedApp", ScreenId::MainMenu,
     [](EveryLinkTest& t) {
         t.h.tap(centreOf(t.promotion()->getNode("ad")));
         return std::string("market://details?id=com.featured");
     }},
    {"TheNewAppsIcon", ScreenId::MainMenu,
     [](EveryLinkTest& t) {
         t.closeTheFeaturedApp();
         const int cell = t.promotion()->getNewAppsCell();
         t.h.tap(centreOf(t.promotion()->getNode("newImg")));
         return "market://details?id=n" + std::to_string(cell + 1);
     }},
    {"ThePrivacyPage", ScreenId::MainMenu,
     [](EveryLinkTest& t) {
         t.closeTheFeaturedApp();
         t.h.tap(centreOf(t.promotion()->getNode("privacyBtn")));
         t.h.advance(1);
         t.h.tap(centreOf(t.promotion()->getNode("link")));
         return std::string(kPrivacyPage);
     }},
    {"TheMainMenusExitPanelRateUs", ScreenId::MainMenu,
     [](EveryLinkTest& t) {
         t.openTheMainMenusExitPanel();
         t.h.tap(centreOf(t.promotion()->getNode("rateus")));
         return std::string("market://details?id=com.Quindle.Tessaloo");
     }},
    {"TheMainMenusExitPanelApp", ScreenId::MainMenu,
     [](EveryLinkTest& t) {
         t.openTheMainMenusExitPanel();
         const int row = t.promotion()->getExitPanel().getIconRow();
         t.h.tap(centreOf(t.promotion()->getNode("exitAd_1")));
         return std::string("market://details?id=") + (row == 0 ? "two" : "four");
     }},
    {"AnActivitysExitPanelRateUs", ScreenId::GamePlaySceneSpa,
     [](EveryLinkTest& t) {
         t.openTheActivitysExitPanel();
         t.h.tap(centreOf(t.activityExitPanel()->getButton("rateus")));
         return std::string("market://details?id=com.Quindle.Tessaloo");
     }},
    {"AnActivitysExitPanelApp", ScreenId::GamePlaySceneSpa,
     [](EveryLinkTest& t) {
         t.openTheActivitysExitPanel();
         const int row = t.activityExitPanel()->getIconRow();
         t.h.tap(centreOf(t.activityExitPanel()->getButton("exitAd_0")));
         return std::string("market://details?id=") + (row == 0 ? "one" : "three");
     }},
};

TEST_P(EveryLinkTest, WaitsForTheGateThenOpensOnce) {
    showTheScreen();
    const std::string expected = GetParam().tap(*this);
    h.advance(0.6);  // the featured app opens its page half a second after the tap
    EXPECT_TRUE(h.platform().openedUrls.empty()) << "opened before the parental gate";
    ASSERT_NE(ParentalGate::shown(), nullptr) << "no parental gate";
    EXPECT_EQ(ParentalGate::shown()->getLink(), expected);
    h.advance(5);
    EXPECT_TRUE(h.platform().openedUrls.empty());
    ASSERT_TRUE(test::passParentalGate(h));
    h.advance(1);
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{expected}));
}

TEST_P(EveryLinkTest, RefusedOpensNothing) {
    showTheScreen();
    GetParam().tap(*this);
    h.advance(0.6);
    ASSERT_NE(ParentalGate::shown(), nullptr) << "no parental gate";
    h.tap(centreOf(ParentalGate::shown()->getCloseButton()));
    h.advance(2);
    EXPECT_TRUE(h.platform().openedUrls.empty());
}

TEST_P(EveryLinkTest, WithTheGateOffOpensAtOnce) {
    test::ParentalGateOff off;
    showTheScreen();
    const std::string expected = GetParam().tap(*this);
    h.advance(0.6);
    EXPECT_EQ(ParentalGate::shown(), nullptr);
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{expected}));
}

INSTANTIATE_TEST_SUITE_P(Links, EveryLinkTest, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
