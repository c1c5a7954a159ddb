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
}
