// The Android side of the message bridge: the JavaVM kept at load time, the one call into Java that
// carries an outgoing message to the app's ad/photo host, and the text conversions both ways.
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

}  // namespace tl
