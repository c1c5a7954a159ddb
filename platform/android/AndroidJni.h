// The Android side of the message bridge: the JavaVM kept at load time and the one call into Java
// that carries an outgoing message to the app's ad/photo host.
#pragma once

#include <string>

#include "engine/platform/Platform.h"

namespace tl {

// Attaches the calling thread when needed and calls AndroidNDKHelper.RecieveCppMessage(json).
// Returns false when the library was not loaded by a JVM or the call could not be made.
bool callPlatformWithMessage(const std::string& json);

// Hands outgoing bridge messages to Java through callPlatformWithMessage.
class AndroidBridgeTransport : public BridgeTransport {
public:
    void send(const std::string& json) override;
};

}  // namespace tl
