// Hooks the JVM bridge tests drive the game library through: send a message out, run frames, read
// back what a bridge callback registered here received, and ask whether loading started the game.
// Built only into the test library.
#include <jansson.h>
#include <jni.h>

#include <cstdlib>
#include <string>

#include "bridge/NDKHelper.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "platform/android/AndroidJni.h"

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
