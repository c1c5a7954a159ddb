// Loads the game's Android library into a real JVM and checks it as the app would meet it: loading
// starts the game; what the game sends reaches RecieveCppMessage unchanged, whatever the characters;
// what Java sends reaches a callback on the main loop, emoji included; text that is not JSON is
// reported on standard error; a link the game asks for reaches OpenURL only once its parental gate
// has been passed; and without the app's helper class the library still loads.
//
//   java -cp CLASSES BridgeJvmTest LIBRARY HOOKS CLASSES_WITHOUT_HELPER ASSETS
import com.Quindle.Tessaloo.AndroidNDKHelper;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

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
        check(TestHooks.appStarted(), "loading the library did not start the game");
        checkOutgoing();
        checkIncoming();
        checkMalformed(args);
        checkWithoutHelper(args);
        checkLinksWaitForTheGate(args[3]);
        TestHooks.shutdown();
        if (failures > 0) System.exit(1);
        System.out.println("all bridge checks passed");
    }

    private static byte[] utf8(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    // Messages from the game arrive unchanged, characters beyond U+FFFF included, from any thread.
    private static void checkOutgoing() throws Exception {
        List<String> got = Collections.synchronizedList(new ArrayList<>());
        AndroidNDKHelper.setListener(got::add);
        String[] messages = {
            "{\"calling_method_name\":\"ShowBanner\"}",
            "{\"calling_method_name\":\"SavePhoto\",\"calling_method_params\":{\"path\":\"a b\\u00e9.png\"}}",
            "{\"calling_method_name\":\"SavePhoto\",\"calling_method_params\":{\"title\":\"caf\u00e9 \uD83E\uDDC1\"}}",
        };
        for (String m : messages) check(TestHooks.sendFromNative(utf8(m)), "no bridge transport installed");
        check(got.equals(List.of(messages)), "sent " + List.of(messages) + " received " + got);

        // A thread the JVM did not start (attached by the library) still reaches the app's class.
        got.clear();
        Thread t = new Thread(() -> TestHooks.sendFromNative(utf8(messages[0])));
        t.start();
        t.join();
        check(got.equals(List.of(messages[0])), "from a second thread received " + got);
        AndroidNDKHelper.setListener(null);
    }

    // A reply from Java waits for the next frame, then reaches the registered callback with its params,
    // as the characters Java sent (an ad title with an emoji is one message, not a parse error).
    private static void checkIncoming() {
        TestHooks.waitFor("AdClosed");
        String[][] cases = {
            // the params Java sends, what the callback sees (keys sorted)
            {"{\"reward\":\"3\",\"ok\":\"yes\"}", "{\"ok\":\"yes\",\"reward\":\"3\"}"},
            {"{\"title\":\"Bubble \uD83E\uDDC1 Bakery, caf\u00e9\"}", "{\"title\":\"Bubble \uD83E\uDDC1 Bakery, caf\u00e9\"}"},
        };
        for (String[] c : cases) {
            TestHooks.forget();
            AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"AdClosed\",\"calling_method_params\":" + c[0] + "}");
            AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"NobodyWaits\"}");
            check(TestHooks.seen().isEmpty(), "callback ran before the main loop: " + TestHooks.seen());
            TestHooks.runFrames(3);
            check(TestHooks.seen().equals(c[1]), "sent " + c[0] + ", the callback saw '" + TestHooks.seen() + "'");
        }
    }

    // A store link asked for by the game stays in the game until a grown-up has tapped the gate's
    // numbers in order; a wrong key or the X sends nothing; passed, the link reaches OpenURL once.
    private static void checkLinksWaitForTheGate(String assets) {
        List<String> opened = Collections.synchronizedList(new ArrayList<>());
        AndroidNDKHelper.setLinkOpener(opened::add);
        TestHooks.showScreen(assets);
        String store = "market://details?id=com.Quindle.AppOne";

        TestHooks.requestLink(store);
        TestHooks.runFrames(30);
        int[] q = TestHooks.gateQuestion();
        check(q != null && q.length == 3, "no parental gate before the link");
        if (q == null) return;
        check(opened.isEmpty(), "opened before the gate: " + opened);
        TestHooks.tapGate(q[0]);
        TestHooks.tapGate(q[1]);
        check(opened.isEmpty(), "opened after two of three numbers: " + opened);
        TestHooks.tapGate(q[1]);  // the second number again: wrong
        check(TestHooks.gateQuestion() == null, "a wrong number left the gate up");
        TestHooks.requestLink(store);
        TestHooks.tapGate(0);
        check(TestHooks.gateQuestion() == null, "the X left the gate up");
        TestHooks.runFrames(5);
        check(opened.isEmpty(), "refused, yet opened: " + opened);

        TestHooks.requestLink(store);
        q = TestHooks.gateQuestion();
        check(q != null, "no parental gate the third time");
        if (q == null) return;
        for (int digit : q) TestHooks.tapGate(digit);
        TestHooks.runFrames(2);
        check(opened.equals(List.of(store)), "passed, the app got " + opened);
        AndroidNDKHelper.setLinkOpener(null);
    }

    private static String java() {
        return System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
    }

    // The standard output and error of a child JVM, and how it ended.
    private static final class Run {
        String out;
        String err;
        int status;
    }

    private static Run run(String... command) throws Exception {
        Process p = new ProcessBuilder(command).start();
        p.getOutputStream().close();
        Run r = new Run();
        // Small outputs: reading one stream after the other cannot fill the other's pipe.
        r.err = readAll(p.getErrorStream());
        r.out = readAll(p.getInputStream());
        r.status = p.waitFor();
        return r;
    }

    // Malformed text is dropped with a line-numbered error; run in a child JVM to capture its stderr.
    private static void checkMalformed(String[] args) throws Exception {
        Run r = run(java(), "-cp", System.getProperty("java.class.path"), "BridgeJvmTest", args[0], args[1],
                    "--malformed", "{\"calling_method_name\": ");
        check(r.status == 0, "malformed child exited with " + r.status + ": " + r.err);
        check(r.err.contains("error: on line"), "malformed JSON not reported, stderr was: " + r.err);
    }

    // Where the app's class is missing the library still loads and starts the game; the messages it
    // sends are dropped, with one line saying so.
    private static void checkWithoutHelper(String[] args) throws Exception {
        Run r = run(java(), "-cp", args[2], "WithoutHelper", args[0], args[1]);
        check(r.status == 0, "without the helper class the child exited with " + r.status + ": " + r.err);
        check(r.out.trim().equals("started"), "without the helper class: '" + r.out.trim() + "'");
        long lines = Arrays.stream(r.err.split("\n")).filter(l -> l.contains("AndroidNDKHelper")).count();
        check(lines == 1, "without the helper class, " + lines + " lines about it: " + r.err);
    }

    private static String readAll(InputStream in) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        in.transferTo(out);
        return out.toString("UTF-8");
    }
}
