// Run by BridgeJvmTest in a JVM whose class path lacks the app's helper class: the library must still
// load and start the game, and what the game sends is dropped (said once, on standard error).
import java.nio.charset.StandardCharsets;

public final class WithoutHelper {
    private WithoutHelper() {}

    public static void main(String[] args) {
        System.load(args[0]);
        System.load(args[1]);
        byte[] message = "{\"calling_method_name\":\"showAd\"}".getBytes(StandardCharsets.UTF_8);
        for (int i = 0; i < 3; i++) TestHooks.sendFromNative(message);
        TestHooks.runFrames(2);
        System.out.println(TestHooks.appStarted() ? "started" : "not started");
    }
}
