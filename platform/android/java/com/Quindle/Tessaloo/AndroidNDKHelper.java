// The Java end of the game's message bridge: messages from the game arrive in RecieveCppMessage, and
// the app answers through CPPNativeCallHandler. Links arrive in OpenURL: the game calls it only once a
// grown-up has passed its parental gate, so the app opens what it is given and nothing else.
package com.Quindle.Tessaloo;

public final class AndroidNDKHelper {
    // Who handles a message from the game. On a phone the activity sets the ad/photo host here.
    public interface Listener {
        void onMessage(String json);
    }

    // Who opens a link from the game. On a phone the activity starts the store or the browser with it.
    public interface LinkOpener {
        void open(String url);
    }

    private static volatile Listener listener = null;
    private static volatile LinkOpener linkOpener = null;

    private AndroidNDKHelper() {}

    public static void setListener(Listener l) {
        listener = l;
    }

    public static void setLinkOpener(LinkOpener o) {
        linkOpener = o;
    }

    // Called by the game library (possibly from a thread of its own) with one JSON message.
    public static void RecieveCppMessage(String json) {
        Listener l = listener;
        if (l != null) l.onMessage(json);
    }

    // Called by the game library with a store address ("market://...") or a web page, past the gate.
    public static void OpenURL(String url) {
        LinkOpener o = linkOpener;
        if (o != null) o.open(url);
    }

    // Hands one JSON message to the game; it is handled on the game's main loop.
    public static native void CPPNativeCallHandler(String json);
}
