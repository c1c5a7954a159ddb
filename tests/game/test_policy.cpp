// The first screen of a launch: every settings key, its type and its launch value in the settings
// file, whatever the last run left there; the sound back on; the plain scene with no input; the
// splash 0.4 s after it appeared.
#include <gtest/gtest.h>
#include <jansson.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/Servers.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/media/TextureCache.h"
#include "engine/store/Settings.h"
#include "frontend/Policy.h"
#include "frontend/Splash.h"
#include "support/Harness.h"
#include "support/HostScreen.h"
#include "support/LoopbackServer.h"

using namespace tl;

namespace {

enum class ResetBy { Policy, Splash, Nobody };

// Every key of the settings store as its file holds it (JSON, so the type shows: true, 0, "NULL"):
// what the last run left, and what the launch puts there; a key nobody resets keeps the last run's.
struct Key {
    const char* name;
    const char* lastRun;
    const char* launch;
    ResetBy by;
};
// clang-format off
constexpr Key kKeys[] = {
    // The policy's, in the order it writes them.
    {"scaleY",                     "true",                     "false",  ResetBy::Policy},
    {"adData",                     "90",                       "0",      ResetBy::Policy},
    {"KSound",                     "false",                    "true",   ResetBy::Policy},
    {"touchState",                 "false",                    "true",   ResetBy::Policy},
    {"bannerAllowed",              "true",                     "false",  ResetBy::Policy},
    {"useCase",                    "3",                        "2",      ResetBy::Policy},
    {"load",                       "9",                        "5",      ResetBy::Policy},
    {"show",                       "4",                        "1",      ResetBy::Policy},
    // The splash's: the promotion state of the run.
    {"rulesMetaResponce",          "\"rules of the last run\"", "\"NULL\"", ResetBy::Splash},
    {"rulesExitMetaResponce",      "\"exit rules\"",           "\"NULL\"", ResetBy::Splash},
    {"exitImagePath",              "\"/data/exitImage.png\"",  "\"NULL\"", ResetBy::Splash},
    {"adImagePath",                "\"/data/adImage.png\"",    "\"NULL\"", ResetBy::Splash},
    {"newImagePath",               "\"/data/newImage.png\"",   "\"NULL\"", ResetBy::Splash},
    {"laodingImages",              "false",                    "true",   ResetBy::Splash},
    {"downloadAdImageComplete",    "true",                     "false",  ResetBy::Splash},
    {"downloadExitImageComplete",  "true",                     "false",  ResetBy::Splash},
    {"downloadThumbImageComplete", "true",                     "false",  ResetBy::Splash},
    // Carried over from one run to the next.
    {"isOnLoading",                "true",                     nullptr,  ResetBy::Nobody},
    {"isOnMain",                   "true",                     nullptr,  ResetBy::Nobody},
    {"isAdShowing",                "true",                     nullptr,  ResetBy::Nobody},
    {"isMuteOnOff",                "true",                     nullptr,  ResetBy::Nobody},
    {"isSoundMute",                "true",                     nullptr,  ResetBy::Nobody},
};
// clang-format on

// The settings file as key -> JSON text of the value.
std::map<std::string, std::string> settingsFile(const std::string& folder) {
    std::map<std::string, std::string> values;
    json_error_t error;
    json_t* root = json_load_file((folder + "/settings.json").c_str(), 0, &error);
    EXPECT_NE(root, nullptr) << error.text;
    if (!root) return values;
    const char* key;
    json_t* value;
    json_object_foreach(root, key, value) {
        char* text = json_dumps(value, JSON_ENCODE_ANY);
        values[key] = text ? text : "?";
        std::free(text);
    }
    json_decref(root);
    return values;
}

// The file a run that changed everything left behind, read back as the store's.
void leaveTheLastRunsFile(const std::string& folder) {
    std::string text = "{";
    for (const Key& k : kKeys) text += std::string(text.size() > 1 ? ", " : "") + "\"" + k.name + "\": " + k.lastRun;
    std::ofstream(folder + "/settings.json") << text << "}\n";
    Settings::instance().open(folder);
}

// Each key in the file is the table's, and holds its launch value once `upTo` has written it.
void expectTheFileAfter(const std::string& folder, ResetBy upTo) {
    std::map<std::string, std::string> file = settingsFile(folder);
    for (const Key& k : kKeys) {
        const bool reset = k.by == ResetBy::Policy || (k.by == ResetBy::Splash && upTo == ResetBy::Splash);
        EXPECT_EQ(file[k.name], reset ? k.launch : k.lastRun) << k.name;
        file.erase(k.name);
    }
    for (const auto& [key, value] : file) ADD_FAILURE() << "a key no screen should write: " << key << " = " << value;
}

TEST(PolicyTest, EveryKeyHasItsLaunchValueAndTypeInTheSettingsFileWhateverTheLastRunLeft) {
    test::Harness h;
    // The splash asks for the feeds; a server that never answers leaves the promotion keys alone.
    test::LoopbackServer server;
    server.stall("/quindle_extra/universal/back_exit.xml");
    server.stall("/quindle_extra/universal/start_universal_portrait.txt");
    setPromotionServer(server.url(""));
    leaveTheLastRunsFile(h.writableDir());
    std::vector<std::string> written;
    Settings::instance().setWriteObserver(
        [&](const std::string& key, const std::string&) { written.push_back(key); });
    struct ObserverOff {
        ~ObserverOff() { Settings::instance().setWriteObserver(nullptr); }
    } off;

    h.launch();
    h.step();  // the frame's end writes the file
    expectTheFileAfter(h.writableDir(), ResetBy::Policy);
    // The base chain opens the touch gate as the screen is made; then the policy's keys, in order.
    EXPECT_EQ(written, (std::vector<std::string>{"touchState", "scaleY", "adData", "KSound", "touchState",
                                                 "bannerAllowed", "useCase", "load", "show"}));

    written.clear();
    h.advance(0.4);  // the splash is built as the policy hands over
    ASSERT_NE(h.runningLayer<Splash>(), nullptr);
    expectTheFileAfter(h.writableDir(), ResetBy::Splash);
    EXPECT_EQ(written, (std::vector<std::string>{"touchState", "rulesMetaResponce", "rulesExitMetaResponce",
                                                 "exitImagePath", "adImagePath", "newImagePath", "laodingImages",
                                                 "downloadAdImageComplete", "downloadExitImageComplete",
                                                 "downloadThumbImageComplete"}));
}

TEST(PolicyTest, SoundSwitchedOffLastRunIsBackOnForTheNextScreen) {
    test::Harness h;
    Settings::instance().setBool("KSound", false);
    h.launch();
    // The policy screen itself was made under the old switch.
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0.0f);
    test::HostScreen* next = test::showHostScreen(h);
    EXPECT_TRUE(next->soundIsOn());
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 1.0f);
}

TEST(PolicyTest, TheLaunchOpensAtOnceOnAPlainSceneWithOnlyThePolicyLayerNoInputAndNoPictureKept) {
    test::Harness h;
    ASSERT_NE(TextureCache::instance().addImage("CakeMaking/bowl.png"), nullptr);
    h.launch();
    EXPECT_FALSE(Director::getInstance()->isInTransition()) << "the first screen comes without a fade";
    Scene* scene = h.runningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Policy*>(scene->getChildren()[0]), nullptr);
    EXPECT_EQ(EventDispatcher::instance().listenerCount(), 0u);
    EXPECT_EQ(TextureCache::instance().getTextureForKey("CakeMaking/bowl.png"), nullptr);
}

TEST(PolicyTest, TheSplashFollowsFourTenthsOfASecondAfterTheScreenAppeared) {
    test::Harness h;
    h.launch();
    h.advance(0.38);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    h.advance(0.05);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    h.advance(0.4);
    Scene* scene = h.runningScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Splash*>(scene->getChildren()[0]), nullptr);
}

}  // namespace
