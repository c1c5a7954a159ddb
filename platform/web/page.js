// The page's side of Tessaloo: what a phone's ad SDK and gallery answer on the far side of the game's
// message bridge, the game's links, and the writable folder kept in IndexedDB. Loaded before the
// program (tessaloo.js), it sets up the Module the program starts from.
//
// Ads are simulated: a banner band over the top tenth of the game, and interstitials that cover the
// game (taking every tap and key), can be closed by their X or Escape after 2 s and close by
// themselves after 4 s. Saved photos are offered as a download and kept in a gallery in IndexedDB.
"use strict";

(function () {
  const LOAD_DELAY_MS = 300;
  // The photo's notice goes by itself (the gallery keeps the photo), so the game is left clear.
  const PHOTO_NOTICE_MS = 6000;
  const CLOSABLE_AFTER_MS = 2000;
  const GALLERY_DB = "tessaloo-gallery";
  const PHOTO_FILE = "/data/GalleryImageName.png";

  const opened = performance.now();
  const query = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);

  // What happened, for the page's tests and anyone curious: {what, ...} in order.
  const events = [];
  const note = (what, details) => events.push(Object.assign({ what: what, at: performance.now() }, details || {}));

  // --- the writable folder -------------------------------------------------------------------------

  // The program writes whole files inside memory (a temp file renamed over the old one); each sync
  // then carries the folder to IndexedDB in one transaction, so a reload finds the old files or the
  // new ones. Syncs never overlap: a request during one runs once it is over.
  let syncing = false, syncAgain = false;
  function syncData() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error("tessaloo: could not keep the saved game", err);
      note("synced", { ok: !err });
      if (syncAgain) { syncAgain = false; syncData(); }
    });
  }

  function mountData() {
    const FS = Module.FS;
    FS.mkdir("/data");
    FS.mount(FS.filesystems.IDBFS, {}, "/data");
    Module.addRunDependency("tessaloo-data");
    FS.syncfs(true, (err) => {
      if (err) console.error("tessaloo: the saved game could not be read", err);
      note("data-loaded", { ok: !err });
      Module.removeRunDependency("tessaloo-data");
    });
  }

  // --- replies into the game -----------------------------------------------------------------------

  function reply(name, bundleId) {
    const message = { calling_method_name: name };
    if (bundleId !== undefined) message.calling_method_params = { bundleid: String(bundleId) };
    const text = JSON.stringify(message);
    note("bridge-in", { message: text });
    Module.ccall("tessaloo_bridge_receive", null, ["string"], [text]);
  }

  // --- ads -----------------------------------------------------------------------------------------

  const ads = {
    bannerRequested: false, bannerLoaded: false,
    inter: "none",  // none, loading, ready, showing
    showWhenReady: false, shownAt: 0, timers: [],
  };
  const interstitialMs = () => 1000 * (Number(query.get("interstitial-seconds")) || 4);
  const adsOn = () => query.get("ads") !== "off";
  const canvasHeight = 960;

  function showBanner(on) {
    $("banner").hidden = !on;
    note(on ? "banner-shown" : "banner-hidden");
  }

  function showInterstitial() {
    ads.inter = "showing";
    ads.showWhenReady = false;
    ads.shownAt = performance.now();
    $("interstitial").hidden = false;
    $("close").disabled = true;
    note("interstitial-shown");
    tickInterstitial();
  }

  function closable() {
    return ads.inter === "showing" && performance.now() - ads.shownAt >= CLOSABLE_AFTER_MS;
  }

  function tickInterstitial() {
    if (ads.inter !== "showing") return;
    const now = performance.now();
    const left = ads.shownAt + interstitialMs() - now;
    if (left <= 0) return closeInterstitial("timeout");
    $("close").disabled = !closable();
    $("close").textContent = closable() ? "\u00d7" : String(Math.ceil((ads.shownAt + CLOSABLE_AFTER_MS - now) / 1000));
    $("inter-left").textContent = "closes by itself in " + Math.ceil(left / 1000) + " s";
    ads.timers.push(setTimeout(tickInterstitial, 100));
  }

  function closeInterstitial(how) {
    ads.inter = "none";
    ads.showWhenReady = false;
    ads.timers.forEach(clearTimeout);
    ads.timers = [];
    $("interstitial").hidden = true;
    note("interstitial-closed", { how: how });
    reply("onCloseReturn");
  }

  // --- photos --------------------------------------------------------------------------------------

  function galleryName(when, copy) {
    const p = (n) => String(n).padStart(2, "0");
    return "Tessaloo-" + when.getFullYear() + "-" + p(when.getMonth() + 1) + "-" + p(when.getDate()) + "-" +
      p(when.getHours()) + p(when.getMinutes()) + p(when.getSeconds()) + (copy > 1 ? "-" + copy : "") + ".png";
  }

  function openGallery() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(GALLERY_DB, 1);
      request.onupgradeneeded = () => request.result.createObjectStore("photos", { keyPath: "name" });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  // Every photo stays under a name of its own: a second one in the same second gets "-2", "-3"...
  async function keepInGallery(bytes) {
    const db = await openGallery();
    const when = new Date();
    for (let copy = 1; ; ++copy) {
      const name = galleryName(when, copy);
      const added = await new Promise((resolve, reject) => {
        const tx = db.transaction("photos", "readwrite");
        const put = tx.objectStore("photos").add({ name: name, png: bytes, saved: when.toISOString() });
        put.onerror = (e) => { e.preventDefault(); resolve(false); };
        tx.oncomplete = () => resolve(true);
        tx.onerror = () => put.error && put.error.name === "ConstraintError" ? resolve(false) : reject(tx.error);
      });
      if (added) { db.close(); return name; }
    }
  }

  let photoNoticeTimer = 0;
  async function savePhoto() {
    let bytes;
    try {
      bytes = Module.FS.readFile(PHOTO_FILE);
    } catch (e) {
      note("photo-not-saved");
      return;
    }
    try {
      const name = await keepInGallery(bytes.slice());
      const link = $("photo-link");
      if (link.href) URL.revokeObjectURL(link.href);
      link.href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
      link.download = name;
      link.textContent = "Download " + name;
      $("photo").hidden = false;
      clearTimeout(photoNoticeTimer);
      photoNoticeTimer = setTimeout(() => { $("photo").hidden = true; }, PHOTO_NOTICE_MS);
      note("photo-saved", { file: name });
    } catch (e) {
      console.error("tessaloo: the photo could not be kept", e);
      note("photo-not-saved");
    }
  }

  // --- the bridge ----------------------------------------------------------------------------------

  function bridge(json) {
    note("bridge-out", { message: json });
    let name;
    try { name = JSON.parse(json).calling_method_name; } catch (e) { return; }
    switch (name) {
      case "loadAdMobBanner":
        if (!adsOn() || ads.bannerRequested) return;
        ads.bannerRequested = true;
        setTimeout(() => {
          ads.bannerLoaded = true;
          reply("returnFromBanner", Math.round(canvasHeight * 0.1));
        }, LOAD_DELAY_MS);
        break;
      case "showAd":
      case "hideAd":
        if (ads.bannerLoaded) showBanner(name === "showAd");
        break;
      case "requestAdMobInterstitial":
        if (!adsOn() || ads.inter !== "none") return;
        ads.inter = "loading";
        setTimeout(() => {
          if (ads.inter !== "loading") return;
          ads.inter = "ready";
          if (ads.showWhenReady) showInterstitial();
        }, LOAD_DELAY_MS);
        break;
      case "loadAdMobInterstitial":
        if (!adsOn() || ads.inter === "none") return reply("onCloseReturn");
        if (ads.inter === "loading") ads.showWhenReady = true;
        else if (ads.inter === "ready") showInterstitial();
        break;
      case "savePhoto":
        savePhoto();
        break;
      default:
        note("ignored", { message: name });
    }
  }

  // Web pages open in a new tab; a store address is shown as a link for the player to follow.
  function openUrl(url) {
    note("url", { url: url });
    if (/^https?:\/\//i.test(url)) {
      window.open(url, "_blank", "noopener");
      return;
    }
    // Only a store's own address becomes a link: anything else from a feed (a javascript: address
    // above all) would run on the player's click.
    if (!/^(market|itms-apps|itms):/i.test(url)) {
      note("ignored", { url: url, why: "not a web or store address" });
      return;
    }
    const link = $("store-link");
    link.href = url;
    link.textContent = url;
    $("store").hidden = false;
  }

  // --- input while an interstitial is up -----------------------------------------------------------

  // Registered before the program's own listeners, so the game never sees these keys.
  window.addEventListener("keydown", (e) => {
    if (ads.inter !== "showing") return;
    e.stopImmediatePropagation();
    e.preventDefault();
    if (e.key === "Escape" && !e.repeat && closable()) closeInterstitial("back");
  }, true);
  window.addEventListener("keyup", (e) => {
    if (ads.inter !== "showing") return;
    e.stopImmediatePropagation();
    e.preventDefault();
  }, true);

  document.addEventListener("visibilitychange", () => {
    if (Module.calledRun) Module.ccall("tessaloo_web_visible", null, ["number"], [document.hidden ? 0 : 1]);
  });

  window.addEventListener("DOMContentLoaded", () => {
    $("close").addEventListener("click", () => { if (closable()) closeInterstitial("tap"); });
    for (const id of ["photo", "store"])
      $(id + "-dismiss").addEventListener("click", () => { $(id).hidden = true; });
  });

  // Options as on the desktop's command line, from the page's address.
  const args = [];
  for (const name of ["seed", "promo-url", "privacy-url", "start", "clock"]) if (query.get(name)) args.push("--" + name, query.get(name));
  if (query.has("verbose")) args.push("--verbose");

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    preRun: [mountData],
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    setStatus: (text) => { const s = $("status"); if (s) s.textContent = text; },
    tessaloo: {
      events: events,
      syncData: syncData,
      syncing: () => syncing || syncAgain,
      bridge: bridge,
      openUrl: openUrl,
      firstFrame: () => {
        Module.tessaloo.firstFrameMs = performance.now() - opened;
        const s = $("status");
        if (s) s.hidden = true;
        note("first-frame", { ms: Module.tessaloo.firstFrameMs });
      },
      stopped: () => { $("ended").hidden = false; note("stopped"); },
      screen: () => Module.ccall("tessaloo_web_screen", "string", [], []),
      locate: (selector) => Module.ccall("tessaloo_web_locate", "string", ["string"], [selector]),
      dump: () => Module.ccall("tessaloo_web_dump", "string", [], []),
      time: () => Module.ccall("tessaloo_web_time", "number", [], []),
      holdAt: (seconds) => Module.ccall("tessaloo_web_hold_at", null, ["number"], [seconds]),
      holdAtFrame: (frames) => Module.ccall("tessaloo_web_hold_at_frame", null, ["number"], [frames]),
      holdAtScreen: (name) => Module.ccall("tessaloo_web_hold_at_screen", null, ["string"], [name]),
      frames: () => Module.ccall("tessaloo_web_frames", "number", [], []),
      toCanvas: (x, y) => Module.ccall("tessaloo_web_to_canvas", "string", ["number", "number"], [x, y]),
      parseScript: (text, beside) =>
        JSON.parse(Module.ccall("tessaloo_web_parse_script", "string", ["string", "string"], [text, JSON.stringify(beside)])),
      frameStats: () => JSON.parse(Module.ccall("tessaloo_web_frame_stats", "string", [], [])),
    },
  };
})();
