// Hooks the JVM bridge test drives the game library through: send a message out, run frames, and
// read back what a bridge callback registered here received. Built only into the test library.
#include <jansson.h>
#include <jni.h>

#include <cstdlib>
#include <string>

#include "bridge/NDKHelper.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"

namespace {

// Stands in for a scene waiting on a reply from the app.
class ReplyWaiter : public tl::Node {
public:
    void onReply(tl::Node*, void* data) {
        json_t* json = tl::NDKHelper::GetJsonFromObject(static_cast<tl::Value*>(data));
        char* text = json ? json_dumps(json, JSON_COMPACT | JSON_SORT_KEYS) : nullptr;
        seen += std::string(seen.empty() ? "" : "|") + (text ? text : "null");
        std::free(text);
        json_decref(json);
    }
    std::string seen;
};

ReplyWaiter* gWaiter = nullptr;

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_TestHooks_sendFromNative(JNIEnv* env, jclass, jstring json) {
    if (!tl::platform().bridge) return JNI_FALSE;
    const char* text = env->GetStringUTFChars(json, nullptr);
    tl::platform().bridge->send(text);
    env->ReleaseStringUTFChars(json, text);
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
    return env->NewStringUTF(gWaiter ? gWaiter->seen.c_str() : "");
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
