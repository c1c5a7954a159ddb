// Where messages from the platform side come in. The platform may call from any thread: the text is
// copied and handled on the main loop at the start of the next frame.
#pragma once

#include <string>

extern "C" void tessaloo_bridge_receive(const char* json);

namespace tl {

// Main loop only: parses one message and dispatches it. Text that is not JSON writes
// "error: on line N: ..." to standard error and is dropped.
void receiveBridgeMessage(const std::string& json);

}  // namespace tl
