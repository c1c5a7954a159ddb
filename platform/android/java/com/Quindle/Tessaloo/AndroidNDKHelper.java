// The Java end of the game's message bridge: messages from the game arrive in RecieveCppMessage, and
// the app answers through CPPNativeCallHandler.
package com.Quindle.Tessaloo;

public final class AndroidNDKHelper {
    // Who handles a message from the game. On a phone the activity sets the ad/photo host here.
    public interface Listener {
        void onMessage(String json);
    }

    private static volatile Listener listener = null;

    private AndroidNDKHelper() {}

    public static void setListener(Listener l) {
        listener = l;
    }

    // Called by the game library (possibly from a thread of its own) with one JSON message.
    public static void RecieveCppMessage(String json) {
        Listener l = listener;
        if (l != null) l.onMessage(json);
    }

    // Hands one JSON message to the game; it is handled on the game's main loop.
    public static native void CPPNativeCallHandler(String json);
}
