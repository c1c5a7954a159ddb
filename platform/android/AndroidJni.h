// The Android side of the message bridge and of links: the JavaVM kept at load time, the two calls
// into Java (an outgoing message to the app's ad/photo host; a store or web address to open, which
// the game hands over only once a grown-up has passed its parental gate), and the text conversions
// both ways.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Platform.h"

namespace tl {

// Attaches the calling thread when needed and calls AndroidNDKHelper.RecieveCppMessage(json).
// Returns false when the library was not loaded by a JVM or the call could not be made.
bool callPlatformWithMessage(const std::string& json);

// Calls AndroidNDKHelper.OpenURL(url) the same way. False without the method or when the call failed.
bool callPlatformToOpen(const std::string& url);

// Java text as standard UTF-8 (characters beyond U+FFFF as four bytes, which JNI's own "UTF" calls
// would write as two surrogate halves that no JSON parser takes). None when the JVM cannot convert.
std::optional<std::string> utf8FromJava(JNIEnv* env, jstring text);
// The other way; bytes that are not UTF-8 become U+FFFD. Null (no exception pending) on failure.
jstring javaFromUtf8(JNIEnv* env, std::string_view text);

// Hands outgoing bridge messages to Java through callPlatformWithMessage.
class AndroidBridgeTransport : public BridgeTransport {
public:
    void send(const std::string& json) override;
};

// Hands the addresses the game opens to Java through callPlatformToOpen.
class AndroidUrlOpener : public UrlOpener {
public:
    void openUrl(const std::string& url) override;
};

}  // namespace tl
