// Loads the game's Android library into a real JVM and checks the message bridge both ways: what the
// game sends reaches RecieveCppMessage unchanged, what Java sends reaches a callback on the main loop,
// and text that is not JSON is reported on standard error.
import com.Quindle.Tessaloo.AndroidNDKHelper;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

final class TestHooks {
    static native boolean sendFromNative(String json);
    static native void waitFor(String methodName);
    static native void runFrames(int frames);
    static native String seen();
    static native void shutdown();
}

public final class BridgeJvmTest {
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        if (args.length > 2 && args[2].equals("--malformed")) {
            AndroidNDKHelper.CPPNativeCallHandler(args[3]);
            TestHooks.runFrames(1);
            return;
        }
        checkOutgoing();
        checkIncoming();
        checkMalformed(args);
        TestHooks.shutdown();
        if (failures > 0) System.exit(1);
        System.out.println("all bridge checks passed");
    }

    // Messages from the game arrive unchanged, non-ASCII text included, from any thread.
    private static void checkOutgoing() throws Exception {
        List<String> got = Collections.synchronizedList(new ArrayList<>());
        AndroidNDKHelper.setListener(got::add);
        String[] messages = {
            "{\"calling_method_name\":\"ShowBanner\"}",
            "{\"calling_method_name\":\"SavePhoto\",\"calling_method_params\":{\"path\":\"a b\\u00e9.png\"}}",
        };
        for (String m : messages) check(TestHooks.sendFromNative(m), "no bridge transport installed");
        check(got.equals(List.of(messages)), "sent " + List.of(messages) + " received " + got);

        // A thread the JVM did not start (attached by the library) still reaches the app's class.
        got.clear();
        Thread t = new Thread(() -> TestHooks.sendFromNative(messages[0]));
        t.start();
        t.join();
        check(got.equals(List.of(messages[0])), "from a second thread received " + got);
        AndroidNDKHelper.setListener(null);
    }

    // A reply from Java waits for the next frame, then reaches the registered callback with its params.
    private static void checkIncoming() {
        TestHooks.waitFor("AdClosed");
        String reply = "{\"calling_method_name\":\"AdClosed\","
                       + "\"calling_method_params\":{\"reward\":\"3\",\"ok\":\"yes\"}}";
        AndroidNDKHelper.CPPNativeCallHandler(reply);
        AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"NobodyWaits\"}");
        check(TestHooks.seen().isEmpty(), "callback ran before the main loop: " + TestHooks.seen());
        TestHooks.runFrames(3);
        check(TestHooks.seen().equals("{\"ok\":\"yes\",\"reward\":\"3\"}"),
              "callback saw '" + TestHooks.seen() + "'");
    }

    // Malformed text is dropped with a line-numbered error; run in a child JVM to capture its stderr.
    private static void checkMalformed(String[] args) throws Exception {
        String java = System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        ProcessBuilder pb = new ProcessBuilder(java, "-cp", System.getProperty("java.class.path"),
                                               "BridgeJvmTest", args[0], args[1], "--malformed",
                                               "{\"calling_method_name\": ");
        Process p = pb.start();
        p.getOutputStream().close();
        String err = readAll(p.getErrorStream());
        readAll(p.getInputStream());
        int status = p.waitFor();
        check(status == 0, "malformed child exited with " + status + ": " + err);
        check(err.contains("error: on line"), "malformed JSON not reported, stderr was: " + err);
    }

    private static String readAll(InputStream in) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        in.transferTo(out);
        return out.toString("UTF-8");
    }
}
