// The JNI surface of the game library: JNI_OnLoad (keeps the JavaVM, caches the helper class, its
// two methods and the string conversions, installs the Android bridge transport and URL opener,
// starts the game) and the native method Java calls with a message.
#include "platform/android/AndroidJni.h"

#include <cstdio>

#include "app/GameApp.h"
#include "bridge/NativeEntry.h"
#include "engine/platform/Log.h"

namespace {

JavaVM* gVm = nullptr;
// Global references: threads of ours that attach later see only the system class loader, which cannot
// find the app's classes.
jclass gHelperClass = nullptr;
jmethodID gReceiveMethod = nullptr;
// AndroidNDKHelper.OpenURL(String): links the game opens, each one past its parental gate.
jmethodID gOpenMethod = nullptr;
// String <-> UTF-8 bytes, done by the JVM: String.getBytes(UTF_8) and new String(bytes, UTF_8).
jclass gStringClass = nullptr;
jobject gUtf8 = nullptr;
jmethodID gGetBytes = nullptr;
jmethodID gNewString = nullptr;
tl::AndroidBridgeTransport gTransport;
tl::AndroidUrlOpener gOpener;

constexpr const char* kHelperClass = "com/Quindle/Tessaloo/AndroidNDKHelper";

// A failed lookup leaves an exception pending, which would poison every later JNI call.
bool failed(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jclass globalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (failed(env) || !local) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

bool cacheStringConversions(JNIEnv* env) {
    gStringClass = globalClass(env, "java/lang/String");
    if (!gStringClass) return false;
    jclass charsets = env->FindClass("java/nio/charset/StandardCharsets");
    if (failed(env) || !charsets) return false;
    jfieldID utf8 = env->GetStaticFieldID(charsets, "UTF_8", "Ljava/nio/charset/Charset;");
    jobject charset = failed(env) ? nullptr : env->GetStaticObjectField(charsets, utf8);
    env->DeleteLocalRef(charsets);
    if (failed(env) || !charset) return false;
    gUtf8 = env->NewGlobalRef(charset);
    env->DeleteLocalRef(charset);
    gGetBytes = env->GetMethodID(gStringClass, "getBytes", "(Ljava/nio/charset/Charset;)[B");
    if (failed(env)) gGetBytes = nullptr;
    gNewString = env->GetMethodID(gStringClass, "<init>", "([BLjava/nio/charset/Charset;)V");
    if (failed(env)) gNewString = nullptr;
    return gUtf8 && gGetBytes && gNewString;
}

// The app's class, if it is there. Without it the game still runs; only its messages go nowhere.
void cacheHelper(JNIEnv* env) {
    gHelperClass = globalClass(env, kHelperClass);
    if (!gHelperClass) {
        tl::logTagged("android", "no %s: messages to the app are dropped and links are not opened", kHelperClass);
        return;
    }
    gReceiveMethod = env->GetStaticMethodID(gHelperClass, "RecieveCppMessage", "(Ljava/lang/String;)V");
    if (failed(env)) gReceiveMethod = nullptr;
    if (!gReceiveMethod) {
        tl::logTagged("android", "no %s.RecieveCppMessage(String): messages to the app are dropped", kHelperClass);
    }
    gOpenMethod = env->GetStaticMethodID(gHelperClass, "OpenURL", "(Ljava/lang/String;)V");
    if (failed(env)) gOpenMethod = nullptr;
    if (!gOpenMethod) tl::logTagged("android", "no %s.OpenURL(String): links are not opened", kHelperClass);
}

// One static call of the helper class with one string, from any thread (attached for the call when
// the JVM did not start it). A throwing host must not take the game down.
bool callHelper(jmethodID method, const std::string& text) {
    if (!gVm || !gHelperClass || !method) return false;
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
    if (jstring string = tl::javaFromUtf8(env, text)) {
        env->CallStaticVoidMethod(gHelperClass, method, string);
        ok = !env->ExceptionCheck();
        if (!ok) env->ExceptionDescribe();
        env->ExceptionClear();
        env->DeleteLocalRef(string);
    }
    if (attached) gVm->DetachCurrentThread();
    return ok;
}

}  // namespace

namespace tl {

std::optional<std::string> utf8FromJava(JNIEnv* env, jstring text) {
    if (!text || !gGetBytes) return std::nullopt;
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, gGetBytes, gUtf8));
    if (failed(env) || !bytes) return std::nullopt;
    std::string out(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
    env->DeleteLocalRef(bytes);
    return out;
}

jstring javaFromUtf8(JNIEnv* env, std::string_view text) {
    if (!gNewString) return nullptr;
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    if (failed(env) || !bytes) return nullptr;
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<const jbyte*>(text.data()));
    auto string = static_cast<jstring>(env->NewObject(gStringClass, gNewString, bytes, gUtf8));
    env->DeleteLocalRef(bytes);
    if (failed(env)) return nullptr;
    return string;
}

bool callPlatformWithMessage(const std::string& json) { return callHelper(gReceiveMethod, json); }

bool callPlatformToOpen(const std::string& url) { return callHelper(gOpenMethod, url); }

void AndroidBridgeTransport::send(const std::string& json) {
    // Without the app's class the load has said so once; every message is dropped quietly.
    if (!gReceiveMethod) return;
    if (!callPlatformWithMessage(json)) {
        std::fprintf(stderr, "bridge: could not reach the app, dropped: %s\n", json.c_str());
    }
}

void AndroidUrlOpener::openUrl(const std::string& url) {
    if (!gOpenMethod) {
        logTagged("android", "no way to open %s here", url.c_str());
        return;
    }
    if (!callPlatformToOpen(url)) std::fprintf(stderr, "android: could not hand %s to the app\n", url.c_str());
}

}  // namespace tl

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    // A library that links this one (a plugin, the test hooks) is asked for JNI_OnLoad too and finds
    // this one: the game starts once.
    if (gVm) return JNI_VERSION_1_6;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // Without these the JVM itself is broken: no message could be read or written.
    if (!cacheStringConversions(env)) return JNI_ERR;
    cacheHelper(env);
    gVm = vm;
    tl::platform().bridge = &gTransport;
    tl::platform().urlOpener = &gOpener;
    // The library's start hook: on Android, loading the library is the start.
    tessaloo_app_init();
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL
Java_com_Quindle_Tessaloo_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env, jclass, jstring json) {
    if (!json) return;
    const std::optional<std::string> text = tl::utf8FromJava(env, json);
    if (!text) {
        std::fprintf(stderr, "bridge: a message from the app could not be read as text; dropped\n");
        return;
    }
    tessaloo_bridge_receive(text->c_str());
}
