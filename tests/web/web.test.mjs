// The game in a real Chromium (Debian's, headless, driven through playwright-core): the launch flow
// into level 1 by taps on the canvas, level 1 compared with the headless desktop's picture of the same
// moment, the settings still there after a reload, and a promotion feed with its images fetched from
// a loopback server. run.sh builds what is missing and sets:
//   TESSALOO_WEB_DIR      the built page (index.html, tessaloo.js ...)
//   TESSALOO_DESKTOP_BIN  the desktop program, for the reference picture
//   TESSALOO_ASSETS       a build's assets (the promotion sample)
//   TESSALOO_WEB_OUT      where pictures and logs go (failed comparisons keep theirs)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const webDir = process.env.TESSALOO_WEB_DIR;
const desktop = process.env.TESSALOO_DESKTOP_BIN;
const assets = process.env.TESSALOO_ASSETS;
const out = process.env.TESSALOO_WEB_OUT || fs.mkdtempSync("/tmp/tessaloo-web-");
const SEED = "3";

const children = [];
let browser;

// Starts a server that prints its address on its first line of output.
function startServer(args, pattern) {
  return new Promise((resolve, reject) => {
    const child = spawn("/usr/bin/python3", ["-B", ...args], { stdio: ["ignore", "pipe", "inherit"] });
    children.push(child);
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const m = text.match(pattern);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`${args[0]} ended (${code}) before serving`)));
  });
}

let site, promo;
before(async () => {
  for (const [name, value] of Object.entries({ webDir, desktop, assets }))
    assert.ok(value && fs.existsSync(value), `${name} is not set to something that exists: ${value}`);
  fs.mkdirSync(out, { recursive: true });
  site = await startServer([path.join(root, "platform/web/serve.py"), webDir, "--port", "0"],
    /served at (http:\/\/127\.0\.0\.1:\d+)\//);
  promo = await startServer([path.join(here, "promo_cors.py"), "--root", path.join(assets, "promo-sample"),
    "--port", "0", "--quiet"], /serving (http:\/\/127\.0\.0\.1:\d+)\//);
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const child of children) child.kill();
});

// A page of the game 640 x 960 CSS pixels large, so the canvas is shown at its own size.
async function openGame(context, query) {
  const page = context ? await context.newPage() : await browser.newPage({ viewport: { width: 640, height: 960 } });
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  page.log = log;
  await page.goto(`${site}/?${new URLSearchParams(query)}`);
  await waitForGame(page, query.clock === "frames");
  return page;
}

// On the frame clock the game waits before its first frame for the test to run it.
async function waitForGame(page, onFrameClock = false) {
  await page.waitForFunction((held) => window.Module && (held ? Module.calledRun : Module.tessaloo.firstFrameMs > 0),
    onFrameClock, { timeout: 60000 });
}

// Runs the game to game time `seconds` and holds it there. A game that stops on the way says where,
// with the page's last lines.
async function runTo(page, seconds) {
  await page.evaluate((s) => Module.tessaloo.holdAt(s), seconds);
  try {
    await page.waitForFunction((s) => Module.tessaloo.time() >= s, seconds, { timeout: 60000, polling: 50 });
  } catch (e) {
    const state = await page.evaluate(() => ({ time: Module.tessaloo.time(), screen: Module.tessaloo.screen(),
      hidden: document.hidden, frames: Module.tessaloo.frameStats().frames })).catch((why) => String(why));
    throw new Error(`the game did not reach ${seconds} s: ${JSON.stringify(state)}\n` + (page.log || []).slice(-30).join("\n"));
  }
}

// Where a point of the canvas ("x y" in canvas pixels) is on the page, wherever the page has put
// and scaled the canvas.
async function onPage(page, at) {
  const [x, y] = at.split(" ").map(Number);
  const box = await page.locator("#canvas").boundingBox();
  return [box.x + (x * box.width) / 640, box.y + (y * box.height) / 960];
}

// A tap on the canvas where the node `selector` is drawn, by the mouse or by a finger.
async function tap(page, selector, by = "mouse") {
  const at = await page.evaluate((s) => Module.tessaloo.locate(s), selector);
  assert.ok(at, `nothing on the canvas is ${selector} (screen ${await screen(page)})`);
  const point = await onPage(page, at);
  if (by === "finger") await page.touchscreen.tap(...point);
  else await page.mouse.click(...point);
}

const screen = (page) => page.evaluate(() => Module.tessaloo.screen());
const readData = (page, file) =>
  page.evaluate((f) => { try { return Module.FS.readFile("/data/" + f, { encoding: "utf8" }); } catch (e) { return null; } }, file);
const dataFiles = (page) => page.evaluate(() => Module.FS.readdir("/data").filter((f) => f !== "." && f !== ".."));

// The game stands still, and every write it made has reached IndexedDB: the page writes the folder
// out right after each frame that wrote, so once frames stop only a sync already under way is left.
async function synced(page) {
  await page.evaluate(() => Module.tessaloo.holdAt(Module.tessaloo.time()));
  await page.waitForFunction(() => !Module.tessaloo.syncing(), null, { timeout: 20000 });
}

// The launch flow's taps, at the game times the desktop's script has them.
const launchFlow = fs.readFileSync(path.join(root, "tests/acceptance/scripts/launch-flow.txt"), "utf8")
  .split("\n").map((line) => line.match(/^at ([\d.]+) (tap @(\S+)|shot (\S+))/)).filter(Boolean)
  .map((m) => ({ at: Number(m[1]), selector: m[3], shot: m[4] }));

// Settings the game carries from one run to the next (the launch writes the others anew).
const CARRIED = ["isOnLoading", "isOnMain", "isAdShowing"];
const carried = (json) => Object.fromEntries(CARRIED.filter((k) => k in json).map((k) => [k, json[k]]));

// The first test's page goes on into the reload test.
let played;

test("the launch flow into level 1 by taps on the canvas, pictured as on the desktop", async () => {
  assert.ok(launchFlow.some((s) => s.shot) && launchFlow.some((s) => s.selector), "the launch flow has taps and a shot");
  const page = await openGame(null, { seed: SEED, ads: "off" });
  played = page;
  assert.deepEqual(carried(JSON.parse(await readData(page, "settings.json"))), {}, "a first run starts with none");
  for (const step of launchFlow) {
    await runTo(page, step.at);
    if (step.selector) {
      await tap(page, step.selector);
    } else {
      await page.locator("#canvas").screenshot({ path: path.join(out, "web-" + step.shot) });
    }
  }
  assert.equal(await screen(page), "GamePlayScenePlaying");
  // For the record: the time to the first frame and the frames' update + draw times per screen.
  const figures = await page.evaluate(() => ({ firstFrameMs: Module.tessaloo.firstFrameMs, frames: Module.tessaloo.frameStats() }));
  fs.writeFileSync(path.join(out, "figures.json"), JSON.stringify(figures, null, 1) + "\n");
  console.log(`first frame ${figures.firstFrameMs.toFixed(0)} ms after the page opened; frame figures in ${out}/figures.json`);

  // The same moment on the desktop, headless.
  const shot = launchFlow.find((s) => s.shot).shot;
  const deskDir = path.join(out, "desktop");
  fs.rmSync(deskDir, { recursive: true, force: true });
  execFileSync(desktop, ["--headless", "--seed", SEED, "--ads", "off", "--data", path.join(deskDir, "data"),
    "--script", path.join(root, "tests/acceptance/scripts/launch-flow.txt"), "--shots", deskDir],
    { env: { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "dummy" }, stdio: ["ignore", "ignore", "pipe"] });
  execFileSync("/usr/bin/python3", [path.join(root, "tests/acceptance/compare_shots.py"), path.join(out, "web-" + shot),
    path.join(deskDir, shot), path.join(out, "differences")], { stdio: "inherit" });
});

test("the settings are still there after a reload", async () => {
  assert.ok(played, "the launch flow ran");
  const page = played;
  await synced(page);
  const before = carried(JSON.parse(await readData(page, "settings.json")));
  assert.ok(Object.keys(before).length > 0, "the flow wrote settings that are carried over");
  await page.reload();
  await waitForGame(page);
  // Read as the game found it: the IndexedDB copy, before the new run writes anything of its own.
  const text = await readData(page, "settings.json");
  assert.ok(text, "settings.json came back");
  assert.deepEqual(carried(JSON.parse(text)), before);
  const leftovers = (await dataFiles(page)).filter((f) => f.includes(".tmp"));
  assert.deepEqual(leftovers, [], "no half-written file is kept");
  await page.close();
});

test("a promotion feed and its images come from a loopback server", async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await openGame(context, { seed: SEED, ads: "off", "promo-url": promo });
  // As the desktop's promotion run: the main menu at 10 s shows the downloaded pictures.
  await runTo(page, 10);
  const tree = await page.evaluate(() => Module.tessaloo.dump());
  assert.match(tree, /adImage\.png/, "the featured app is on the main menu");
  assert.match(tree, /newImage\.png/, "the new-apps icon is on the main menu");
  const files = await dataFiles(page);
  for (const image of ["adImage.png", "newImage.png"]) assert.ok(files.includes(image), `${image} was downloaded`);
  const size = await page.evaluate(() => Module.FS.stat("/data/adImage.png").size);
  assert.equal(size, fs.statSync(path.join(assets, "promo-sample/images/featured.png")).size, "the whole image");
  await context.close();
});

// Plays the launch flow's taps up to and including the one on `last`, at their game times.
async function playFlowTo(page, last) {
  for (const step of launchFlow) {
    if (!step.selector) continue;
    await runTo(page, step.at);
    await tap(page, step.selector);
    if (step.selector === last) break;
  }
}

// Whether the node is drawn on the canvas (a closed panel waits below it).
async function shown(page, selector) {
  const at = await page.evaluate((s) => Module.tessaloo.locate(s), selector);
  if (!at) return false;
  const [x, y] = at.split(" ").map(Number);
  return x >= 0 && x < 640 && y >= 0 && y < 960;
}

// Back, as the page's Escape, at the next frame; then a second of game time.
async function back(page) {
  await page.keyboard.press("Escape");
  await runTo(page, (await page.evaluate(() => Module.tessaloo.time())) + 1);
}

test("Escape is Back: on the main menu the second opens the exit panel, whose yes ends the game", async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await openGame(context, { seed: SEED, ads: "off" });
  await playFlowTo(page, "modal/btnOk");
  await runTo(page, (await page.evaluate(() => Module.tessaloo.time())) + 1);
  assert.equal(await screen(page), "MainMenu");
  assert.equal(await shown(page, "exitMenu/text/yes"), false, "no exit panel before Back");
  // The first Back puts the privacy panel away, as on the desktop.
  await back(page);
  assert.equal(await shown(page, "exitMenu/text/yes"), false, "the first Back is the privacy panel's");
  await back(page);
  assert.equal(await shown(page, "exitMenu/text/yes"), true, "the second Back opened the exit panel");
  await tap(page, "exitMenu/text/yes");
  await page.evaluate(() => Module.tessaloo.holdAt(-1));
  await page.waitForSelector("#ended:not([hidden])", { timeout: 10000 });
  assert.ok(await page.evaluate(() => Module.tessaloo.events.some((e) => e.what === "stopped")));
  await context.close();
});

test("the page's interstitial covers the game and takes its taps and keys until it is closed", async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await openGame(context, { seed: SEED, "interstitial-seconds": "60" });
  // Level 1's loading asks for one.
  await playFlowTo(page, "bg/Button1");
  await page.evaluate(() => Module.tessaloo.holdAt(-1));
  await page.waitForSelector("#interstitial:not([hidden])", { timeout: 20000 });
  const shownAt = Date.now();
  assert.ok(await page.locator("#close").isDisabled(), "not closable at first");
  const box = await page.locator("#canvas").boundingBox();
  const onTop = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).closest("#interstitial") !== null,
    [box.x + box.width / 2, box.y + box.height / 2]);
  assert.ok(onTop, "a tap on the game lands on the ad");
  // Escape before it can be closed: neither the ad nor the game takes it.
  await page.keyboard.press("Escape");
  await page.waitForTimeout(Math.max(300, 2300 - (Date.now() - shownAt)));
  assert.ok(await page.locator("#interstitial").isVisible(), "Escape before 2 s does not close it");
  assert.equal(await shown(page, "exitMenu/text/yes"), false, "the game did not hear Back");
  // Closable now: Escape closes it, the game hears that it closed, not the key.
  await page.keyboard.press("Escape");
  await page.waitForSelector("#interstitial", { state: "hidden", timeout: 5000 });
  const events = await page.evaluate(() => Module.tessaloo.events);
  assert.ok(events.some((e) => e.what === "interstitial-closed" && e.how === "back"));
  assert.ok(events.some((e) => e.what === "bridge-in" && e.message.includes("onCloseReturn")));
  await page.waitForTimeout(300);
  assert.equal(await shown(page, "exitMenu/text/yes"), false, "the closing Escape stayed with the ad");
  // The banner the level asked for is up, and the next Back is the game's again.
  await page.waitForSelector("#banner:not([hidden])", { timeout: 10000 });
  await back(page);
  assert.equal(await shown(page, "exitMenu/text/yes"), true, "the game heard Back");
  await context.close();
});

test("with the ads on, the banner covers the top tenth of an activity and nothing else; the console stays quiet", async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await openGame(context, { seed: SEED, "interstitial-seconds": "1" });
  await playFlowTo(page, "bg/Button1");
  // Level 1's interstitial goes by itself, then the level runs with the banner up.
  await page.evaluate(() => Module.tessaloo.holdAt(-1));
  await page.waitForFunction(() => Module.tessaloo.screen() === "GamePlayScenePlaying" &&
    Module.tessaloo.events.some((e) => e.what === "interstitial-closed"), null, { timeout: 30000 });
  await page.waitForSelector("#banner:not([hidden])", { timeout: 10000 });
  // A still frame, pictured as the page shows it with the banner and without it.
  await runTo(page, (await page.evaluate(() => Module.tessaloo.time())) + 2);
  await page.waitForTimeout(200);
  const shotWith = path.join(out, "banner-with.png"), shotWithout = path.join(out, "banner-without.png");
  await page.locator("#canvas").screenshot({ path: shotWith });
  await page.locator("#canvas").screenshot({ path: shotWithout, style: "#banner { visibility: hidden }" });
  const buttons = [];
  for (const button of ["home.png", "SoundOn.png", "next.png"]) {
    const at = await page.evaluate((s) => Module.tessaloo.locate(s), button);
    assert.ok(at, `${button} is on the level's screen`);
    buttons.push(at.replace(" ", ","));
  }
  execFileSync("/usr/bin/python3", ["-B", path.join(here, "under_banner.py"), shotWith, shotWithout,
    path.join(out, "under-banner"), ...buttons], { stdio: "inherit" });

  // The game told the page about the banner all along; the console heard none of it.
  const sent = await page.evaluate(() => Module.tessaloo.events.filter((e) => e.what === "bridge-out").length);
  assert.ok(sent >= 5, `the game sent the page its messages (${sent})`);
  assert.deepEqual(page.log.filter((l) => l.includes("[bridge]")), [], "no bridge message in the console");
  await context.close();
});

test("?verbose prints every bridge message in the console, as sent", async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await openGame(context, { seed: SEED, verbose: "" });
  // The main menu and the level map hide, load and show the banner.
  await playFlowTo(page, "playButtonAnimation.csb");
  await runTo(page, (await page.evaluate(() => Module.tessaloo.time())) + 1);
  const sent = await page.evaluate(() => Module.tessaloo.events.filter((e) => e.what === "bridge-out").map((e) => e.message));
  const printed = page.log.filter((l) => l.startsWith("[bridge] to platform: ")).map((l) => l.slice(22));
  assert.ok(sent.length > 0, "the launch sent messages");
  assert.deepEqual(printed, sent);
  await context.close();
});

// The photos the page's gallery keeps in IndexedDB: {name, head, isPhotoFile} in name order, where
// isPhotoFile says it is byte for byte the game's photo file.
const gallery = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  let file = null;
  try { file = Module.FS.readFile("/data/GalleryImageName.png"); } catch (e) { /* no photo yet */ }
  const same = (png) => file !== null && png.length === file.length && png.every((b, i) => b === file[i]);
  const open = indexedDB.open("tessaloo-gallery", 1);
  open.onupgradeneeded = () => open.result.createObjectStore("photos", { keyPath: "name" });
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const all = open.result.transaction("photos").objectStore("photos").getAll();
    all.onsuccess = () => resolve(all.result.map((p) => ({ name: p.name, head: Array.from(p.png.slice(0, 8)), isPhotoFile: same(p.png) })));
    all.onerror = () => reject(all.error);
  };
}));

test("a saved photo is offered as a download, kept in the gallery, and still there after a reload", async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 960 }, acceptDownloads: true });
  const page = await openGame(context, { seed: SEED, ads: "off", start: "GamePlaySceneSnapShot" });
  await runTo(page, 1.5);
  await tap(page, "save.png");
  await page.evaluate(() => Module.tessaloo.holdAt(-1));
  await page.waitForSelector("#photo:not([hidden])", { timeout: 10000 });
  const png = [137, 80, 78, 71, 13, 10, 26, 10];
  const kept = await gallery(page);
  assert.equal(kept.length, 1, "one photo in the gallery");
  assert.match(kept[0].name, /^Tessaloo-\d{4}-\d\d-\d\d-\d{6}\.png$/);
  assert.deepEqual(kept[0].head, png, "a PNG");
  assert.ok(kept[0].isPhotoFile, "the photo on the screen, byte for byte");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#photo-link")]);
  assert.equal(download.suggestedFilename(), kept[0].name);
  const saved = path.join(out, "downloaded.png");
  await download.saveAs(saved);
  assert.deepEqual(Array.from(fs.readFileSync(saved).subarray(0, 8)), png);
  // The notice goes by itself, leaving the game clear (the game runs on meanwhile).
  await page.evaluate(() => Module.tessaloo.holdAt(-1));
  await page.waitForSelector("#photo", { state: "hidden", timeout: 15000 });
  // The photo file in the writable folder came through the reload too.
  await synced(page);
  const size = await page.evaluate(() => Module.FS.stat("/data/GalleryImageName.png").size);
  await page.reload();
  await waitForGame(page);
  assert.equal(await page.evaluate(() => Module.FS.stat("/data/GalleryImageName.png").size), size);
  assert.equal((await gallery(page)).length, 1);
  await context.close();
});

test("the engine's HTTP client and downloader over fetch keep the desktop's rules", async () => {
  const server = await startServer([path.join(here, "net_server.py"), webDir], /served at (http:\/\/127\.0\.0\.1:\d+)\//);
  const page = await browser.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(`${server}/net_check.html`);
  await page.waitForFunction(() => window.Module && Module.netFailed !== undefined, null, { timeout: 120000 });
  const cases = lines.filter((l) => /^(ok|FAIL) /.test(l));
  const failed = cases.filter((l) => l.startsWith("FAIL"));
  assert.deepEqual(failed, [], cases.join("\n"));
  assert.ok(cases.length >= 15, `every case ran:\n${cases.join("\n")}`);
  assert.equal(await page.evaluate(() => Module.netPassed), cases.length);
  await page.close();
});

test("a finger on a page of another shape: the canvas letterboxed, links to the store and the web", async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, hasTouch: true });
  const privacy = `${site}/privacy-page`;
  const page = await openGame(context, { seed: SEED, ads: "off", "privacy-url": privacy, "parental-gate": "off" });
  // 2:3 in the middle of a wide page: 533 x 800 with bars left and right.
  const box = await page.locator("#canvas").boundingBox();
  assert.ok(Math.abs(box.height - 800) < 1 && Math.abs(box.width - 800 * 2 / 3) < 1, JSON.stringify(box));
  assert.ok(Math.abs(box.x - (1000 - box.width) / 2) < 1, "centred");
  const ok = launchFlow.find((s) => s.selector === "modal/btnOk");
  await runTo(page, ok.at);
  // The privacy link opens the web page in a new tab.
  // (The game holds still between steps: it takes the tap when it runs on.)
  const [tab] = await Promise.all([context.waitForEvent("page"),
    tap(page, "modal/link", "finger").then(() => runTo(page, ok.at + 0.5))]);
  await tab.waitForLoadState("commit");
  assert.equal(tab.url(), privacy);
  await tab.close();
  // The maker's other games: a store address, shown as a link, opened by nothing.
  await runTo(page, ok.at + 3);
  assert.equal(await screen(page), "MainMenu");
  await tap(page, "MoreFunAnimation.csb", "finger");
  await runTo(page, ok.at + 4);
  await page.waitForSelector("#store:not([hidden])", { timeout: 5000 });
  assert.equal(await page.locator("#store-link").textContent(), "market://search?q=pub:Quindle");
  assert.equal(context.pages().length, 1, "no tab for a store address");
  await page.click("#store-dismiss");
  // And play, by finger.
  await tap(page, "playButtonAnimation.csb", "finger");
  await runTo(page, ok.at + 6);
  assert.equal(await screen(page), "GamePlaySceneSelection");
  await context.close();
});

// --- the whole game, by the desktop's own script -------------------------------------------------

const acceptance = path.join(root, "tests/acceptance");
const scriptsDir = path.join(acceptance, "scripts");

// Runs the game (on the frame clock) until `frames` frames have run since the launch, and holds it.
async function runToFrame(page, frames) {
  await page.evaluate((f) => Module.tessaloo.holdAtFrame(f), frames);
  try {
    await page.waitForFunction((f) => Module.tessaloo.frames() >= f, frames, { timeout: 120000 });
  } catch (e) {
    const state = await page.evaluate(() => ({ frames: Module.tessaloo.frames(), screen: Module.tessaloo.screen() }));
    throw new Error(`the game did not reach frame ${frames}: ${JSON.stringify(state)}\n` + page.log.slice(-30).join("\n"));
  }
}

// Plays a desktop script with the browser's own mouse and keys on the canvas, frame for frame as the
// desktop's runner plays it: a line is done once its frame has run (counted from the last "wait"), a
// tap's finger lifts a frame later, "wait" holds until its screen runs. Shots are the canvas as the game
// drew it (the page's own notices left out), into `shots`.
async function playScript(page, lines, shots) {
  const where = async (line) => {
    if (!line.selector) return onPage(page, await page.evaluate(([x, y]) => Module.tessaloo.toCanvas(x, y), [line.x, line.y]));
    const at = await page.evaluate((s) => Module.tessaloo.locate(s), line.selector);
    assert.ok(at, `line ${line.line}: nothing on the canvas is @${line.selector} (screen ${await screen(page)}, ` +
      `frame ${await page.evaluate(() => Module.tessaloo.frames())})`);
    return onPage(page, at);
  };
  let base = 0;
  let liftAt = -1;  // the frame after a tap's, when its finger lifts
  const reach = async (frame) => {
    if (liftAt >= 0 && frame >= liftAt) {
      await runToFrame(page, liftAt);
      await page.mouse.up();
      liftAt = -1;
    }
    await runToFrame(page, frame);
  };
  for (const line of lines) {
    const frame = base + line.frame;
    await reach(frame);
    switch (line.kind) {
      case "wait":
        await page.evaluate((s) => Module.tessaloo.holdAtScreen(s), line.argument);
        await page.waitForFunction((s) => Module.tessaloo.screen() === s, line.argument, { timeout: 120000 })
          .catch(async () => assert.fail(`line ${line.line}: ${line.argument} never came (${await screen(page)})`));
        base = await page.evaluate(() => Module.tessaloo.frames());
        break;
      case "tap":
        await page.mouse.move(...(await where(line)));
        await page.mouse.down();
        liftAt = frame + 1;
        break;
      case "down":
        await page.mouse.move(...(await where(line)));
        await page.mouse.down();
        break;
      case "move":
        await page.mouse.move(...(await where(line)));
        break;
      case "up":
        if (line.selector || line.x || line.y) await page.mouse.move(...(await where(line)));
        await page.mouse.up();
        break;
      case "key":
        await page.keyboard.press(line.argument === "backspace" ? "Backspace" : "Escape");
        break;
      case "shot":
        await page.locator("#canvas").screenshot({ path: path.join(shots, line.argument), style: ".notice { visibility: hidden }" });
        break;
      case "dump":
        fs.writeFileSync(path.join(shots, line.argument), await page.evaluate(() => Module.tessaloo.dump()));
        break;
      case "quit":
        return;
    }
  }
}

// The page and the desktop read scripts with the one reader: the same lines refused, with the same
// messages, a wait for a screen the game doesn't have among them.
test("the page refuses the script lines the desktop refuses, with the same words", async () => {
  const refused = [
    ["wait NoSuchScreen", "wait: no screen is called NoSuchScreen"],
    ["at 86400.1 quit", "at takes 0 to 86400 seconds (a day of game time), not 86400.1"],
    ["at nan tap 1 2", "at takes 0 to 86400 seconds (a day of game time), not nan"],
    ["rub 1 2 3 4 0", "rub takes 1 to 36000 moves, not 0"],
    ["key Back", "unknown key: Back (keys: back, backspace)"],
    ["shot ../x.png", "shot takes a file name inside the shots folder (no absolute path, no '..'), not ../x.png"],
    ["tap 5", "incomplete command: tap 5"],
    ["fly 3 4", "unknown command: fly"],
    ["play ../a.txt", "play takes the name of a script beside this one, not ../a.txt"],
  ];
  const kept = ["wait GamePlaySceneSpa", "at 1 tap 5 5"];
  const text = [...refused.map(([line]) => line), ...kept].join("\n") + "\n";
  const expected = refused.map(([, message], i) => ({ line: i + 1, message }));

  const deskDir = path.join(out, "refused-lines");
  fs.mkdirSync(deskDir, { recursive: true });
  fs.writeFileSync(path.join(deskDir, "refused.txt"), text);
  const run = spawnSync(desktop, ["--headless", "--seconds", "0", "--data", path.join(deskDir, "data"),
    "--script", path.join(deskDir, "refused.txt")], { encoding: "utf8", env: { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "dummy" } });
  assert.equal(run.status, 0, run.stderr);
  const onDesktop = run.stderr.split("\n").map((l) => l.match(/refused\.txt:(\d+): (.*)$/)).filter(Boolean)
    .map((m) => ({ line: Number(m[1]), message: m[2] }));
  assert.deepEqual(onDesktop, expected, "the desktop's refusals");

  const page = await openGame(null, { seed: SEED, ads: "off" });
  const script = await page.evaluate((t) => Module.tessaloo.parseScript(t, {}), text);
  assert.deepEqual(script.errors.map((e) => ({ line: e.line, message: e.message })), expected, "the page's refusals");
  assert.deepEqual(script.lines.map((l) => l.kind), ["wait", "tap"], "the page keeps what the desktop keeps");
  await page.close();
});

test("the whole game plays in the page by the desktop's script, every screen like its golden picture", async () => {
  const beside = Object.fromEntries(fs.readdirSync(scriptsDir).filter((f) => f.endsWith(".txt"))
    .map((f) => [f, fs.readFileSync(path.join(scriptsDir, f), "utf8")]));
  const context = await browser.newContext({ viewport: { width: 640, height: 960 } });
  const page = await openGame(context, { seed: "5", ads: "off", clock: "frames" });
  const script = await page.evaluate(([text, files]) => Module.tessaloo.parseScript(text, files),
    [beside["whole-game.txt"], beside]);
  assert.deepEqual(script.errors, [], "the script reads as on the desktop");
  assert.ok(script.lines.some((l) => l.kind === "wait") && script.lines.some((l) => l.kind === "shot"));
  const shots = path.join(out, "whole-game");
  fs.rmSync(shots, { recursive: true, force: true });
  fs.mkdirSync(shots, { recursive: true });
  const began = Date.now();
  const figures = async () => {
    const stats = await page.evaluate(() => Module.tessaloo.frameStats());
    fs.writeFileSync(path.join(out, "whole-game-frames.json"), JSON.stringify(stats, null, 1) + "\n");
    return stats;
  };
  try {
    await playScript(page, script.lines, shots);
  } catch (e) {
    // What the canvas showed and the screens so far, for whoever reads the failure.
    await page.locator("#canvas").screenshot({ path: path.join(out, "whole-game-stopped.png") });
    fs.writeFileSync(path.join(out, "whole-game-stopped.json"), await page.evaluate(() => Module.tessaloo.dump()));
    await figures();
    throw e;
  }
  const seconds = (Date.now() - began) / 1000;

  // Every screen in order, each screen's picture like the desktop's reference, nothing missing.
  const stats = await figures();
  const order = stats.changes.length ? [stats.changes[0].from, ...stats.changes.map((c) => c.to)] : [];
  const expected = fs.readFileSync(path.join(acceptance, "whole-game-screens.txt"), "utf8").split("\n")
    .filter((l) => l && !l.startsWith("#"));
  assert.deepEqual(order, expected);
  const missing = page.log.filter((l) => /missing asset|missing node|page error/.test(l));
  assert.deepEqual(missing, [], "no missing asset, missing node or page error");
  execFileSync("/usr/bin/python3", ["-B", path.join(acceptance, "golden.py"), "check", shots,
    path.join(acceptance, "golden/screens.txt"), path.join(out, "whole-game-failures")], { stdio: "inherit" });

  // The park's photo, saved from the photo scene, is in the gallery byte for byte, beside the
  // wardrobe's photos: one kept for every photo the page was told to save.
  const kept = await gallery(page);
  const saved = await page.evaluate(() => Module.tessaloo.events.filter((e) => e.what === "photo-saved").length);
  assert.equal(saved, 4, "levels 2, 7 and 8 and the photo screen each saved one");
  assert.equal(kept.length, saved, "one photo kept for each saved");
  assert.ok(kept.some((p) => p.isPhotoFile), "the gallery has the last photo");
  console.log(`the whole game: ${stats.frames} frames (${(stats.frames / 60).toFixed(0)} s of game time) in ${seconds.toFixed(0)} s; ` +
    `frame figures in ${out}/whole-game-frames.json`);
  await context.close();
});
