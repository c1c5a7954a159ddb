// Hooks the JVM bridge tests drive the game library through: send a message out, run frames, read
// back what a bridge callback registered here received, ask whether loading started the game, and
// ask for a link and tap the parental gate that stands before it. Built only into the test library.
#include <jansson.h>
#include <jni.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "bridge/NDKHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Platform.h"
#include "platform/android/AndroidJni.h"
#include "scenes/base/ParentalGate.h"

namespace {

// Stands in for a scene waiting on a reply from the app.
class ReplyWaiter : public tl::Node {
public:
    void onReply(tl::Node*, void* data) {
        json_t* json = tl::NDKHelper::GetJsonFromObject(static_cast<tl::Value*>(data));
        // UTF-8 as it is, so Java sees exactly the characters the callback got.
        char* text = json ? json_dumps(json, JSON_COMPACT | JSON_SORT_KEYS) : nullptr;
        seen += std::string(seen.empty() ? "" : "|") + (text ? text : "null");
        std::free(text);
        json_decref(json);
    }
    std::string seen;
};

ReplyWaiter* gWaiter = nullptr;

}  // namespace

// The message as UTF-8 bytes, as the game's own code would hand it to the transport.
extern "C" JNIEXPORT jboolean JNICALL Java_TestHooks_sendFromNative(JNIEnv* env, jclass, jbyteArray utf8) {
    if (!tl::platform().bridge) return JNI_FALSE;
    std::string text(static_cast<size_t>(env->GetArrayLength(utf8)), '\0');
    env->GetByteArrayRegion(utf8, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
    tl::platform().bridge->send(text);
    return JNI_TRUE;
}

extern "C" JNIEXPORT void JNICALL Java_TestHooks_waitFor(JNIEnv* env, jclass, jstring name) {
    if (!gWaiter) {
        gWaiter = new ReplyWaiter();
        gWaiter->onEnter();  // actions of a node that is not running stay paused
    }
    const char* text = env->GetStringUTFChars(name, nullptr);
    tl::NDKHelper::AddSelector("jvm-test", text, &ReplyWaiter::onReply, gWaiter);
    env->ReleaseStringUTFChars(name, text);
}

extern "C" JNIEXPORT void JNICALL Java_TestHooks_runFrames(JNIEnv*, jclass, jint frames) {
    for (jint i = 0; i < frames; ++i) tl::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

extern "C" JNIEXPORT jstring JNICALL Java_TestHooks_seen(JNIEnv* env, jclass) {
    return tl::javaFromUtf8(env, gWaiter ? gWaiter->seen : std::string());
}

extern "C" JNIEXPORT void JNICALL Java_TestHooks_forget(JNIEnv*, jclass) {
    if (gWaiter) gWaiter->seen.clear();
}

extern "C" JNIEXPORT jboolean JNICALL Java_TestHooks_appStarted(JNIEnv*, jclass) {
    return tl::Application::getInstance() ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_TestHooks_shutdown(JNIEnv*, jclass) {
    tl::NDKHelper::RemoveSelectorsInGroup("jvm-test");
    if (gWaiter) {
        gWaiter->onExit();
        gWaiter->release();
        gWaiter = nullptr;
    }
    tl::Director::getInstance()->mainLoop(1.0f / 60.0f);  // lets the pool drop this frame's objects
}

extern "C" JNIEXPORT void JNICALL Java_TestHooks_showScreen(JNIEnv* env, jclass, jstring dir) {
    const std::optional<std::string> root = tl::utf8FromJava(env, dir);
    auto& files = tl::FileUtils::instance();
    if (root) files.setDefaultResourceRoot(*root);
    for (const char* path : GameApp::kSearchPaths) files.addSearchPath(path);
    tl::Director::getInstance()->runWithScene(tl::Scene::create());
    tl::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

extern "C" JNIEXPORT void JNICALL Java_TestHooks_requestLink(JNIEnv* env, jclass, jstring url) {
    if (const std::optional<std::string> text = tl::utf8FromJava(env, url)) ParentalGate::openLink(*text);
}

extern "C" JNIEXPORT jintArray JNICALL Java_TestHooks_gateQuestion(JNIEnv* env, jclass) {
    ParentalGate* gate = ParentalGate::shown();
    if (!gate) return nullptr;
    jint digits[3];
    // As a grown-up reads them: the words' pictures ("gate/word7.png").
    for (int i = 0; i < 3; ++i) {
        const std::string& image = gate->getWord(i + 1)->getImageFile();
        digits[i] = image.size() > 4 ? image[image.size() - 5] - '0' : 0;
    }
    jintArray out = env->NewIntArray(3);
    if (out) env->SetIntArrayRegion(out, 0, 3, digits);
    return out;
}

extern "C" JNIEXPORT void JNICALL Java_TestHooks_tapGate(JNIEnv*, jclass, jint digit) {
    ParentalGate* gate = ParentalGate::shown();
    if (!gate) return;
    tl::Node* button = digit == 0 ? gate->getCloseButton() : gate->getKey(digit);
    if (!button || !button->getParent()) return;
    const tl::Size size = button->getContentSize();
    const tl::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
    auto& events = tl::EventDispatcher::instance();
    events.dispatchTouch(tl::TouchPhase::Began, 0, centre);
    tl::Director::getInstance()->mainLoop(1.0f / 60.0f);
    events.dispatchTouch(tl::TouchPhase::Ended, 0, centre);
}
