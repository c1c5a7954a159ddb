// The test library's native hooks (test/TestHooks.cpp), shared by the bridge test and the run
// without the app's helper class.
final class TestHooks {
    private TestHooks() {}

    // Hands UTF-8 bytes to the game's bridge transport, as the game's code would; false without one.
    static native boolean sendFromNative(byte[] utf8);
    static native void waitFor(String methodName);
    static native void runFrames(int frames);
    // What the callback registered by waitFor has received, as JSON ("|" between messages).
    static native String seen();
    static native void forget();
    // Whether loading the library created the game's application object.
    static native boolean appStarted();
    static native void shutdown();
    // A bare screen running, with the game's assets under `dir`, for what has to be on a screen.
    static native void showScreen(String dir);
    // A link as a button of the game asks for one: through the parental gate.
    static native void requestLink(String url);
    // The digits the gate's words spell out, in order; null when no gate is up.
    static native int[] gateQuestion();
    // A tap on the gate's key of that digit, or on its X (0).
    static native void tapGate(int digit);
}
