// The JNI surface of the game library: JNI_OnLoad (keeps the JavaVM, caches the helper class and its
// method, installs the Android bridge transport) and the native method Java calls with a message.
#include "platform/android/AndroidJni.h"

#include <jni.h>

#include <cstdio>

#include "bridge/NativeEntry.h"

namespace {

JavaVM* gVm = nullptr;
// A global reference: threads of ours that attach later see only the system class loader, which cannot
// find the app's classes.
jclass gHelperClass = nullptr;
jmethodID gReceiveMethod = nullptr;
tl::AndroidBridgeTransport gTransport;

constexpr const char* kHelperClass = "com/Quindle/Tessaloo/AndroidNDKHelper";

}  // namespace

namespace tl {

bool callPlatformWithMessage(const std::string& json) {
    if (!gVm || !gHelperClass || !gReceiveMethod) return false;
    JNIEnv* env = nullptr;
    bool attached = false;
    jint state = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        if (gVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return false;
        attached = true;
    } else if (state != JNI_OK) {
        return false;
    }
    bool ok = false;
    if (jstring text = env->NewStringUTF(json.c_str())) {
        env->CallStaticVoidMethod(gHelperClass, gReceiveMethod, text);
        ok = !env->ExceptionCheck();
        if (!ok) env->ExceptionDescribe();  // a throwing host must not take the game down
        env->ExceptionClear();
        env->DeleteLocalRef(text);
    }
    if (attached) gVm->DetachCurrentThread();
    return ok;
}

void AndroidBridgeTransport::send(const std::string& json) {
    if (!callPlatformWithMessage(json)) {
        std::fprintf(stderr, "bridge: could not reach the app, dropped: %s\n", json.c_str());
    }
}

}  // namespace tl

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jclass local = env->FindClass(kHelperClass);
    if (!local) return JNI_ERR;
    gHelperClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    gReceiveMethod = env->GetStaticMethodID(gHelperClass, "RecieveCppMessage", "(Ljava/lang/String;)V");
    if (!gReceiveMethod) return JNI_ERR;
    gVm = vm;
    tl::platform().bridge = &gTransport;
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL
Java_com_Quindle_Tessaloo_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass, jstring json) {
    if (!json) return;
    const char* text = env->GetStringUTFChars(json, nullptr);
    if (!text) return;
    tessaloo_bridge_receive(text);
    env->ReleaseStringUTFChars(json, text);
}
