// Screen captures: the PNG holds the frame that was drawn (or the part of it a screen's layer covers,
// never the strip a banner sits on), the completion comes on the main loop with the full path,
// failures are reported rather than lost, and a reset forgets pending captures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"
#include "engine/media/Capture.h"
#include "engine/media/Image.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"

namespace tl {
namespace {

// Paints plain-colour quads into an image by their bounding boxes: enough to know what a frame was.
class PaintingBackend : public RenderBackend {
public:
    // The frame's size is in pixels and may differ from the design size: 32 x 48 for a 640 x 960
    // design gives a scale of 0.05.
    PaintingBackend(int w, int h) { frame.width = w, frame.height = h; }
    void beginFrame(Size design) override {
        design_ = design;
        frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
        // Every fourth byte from index 3 is a pixel's alpha, so a new frame starts as opaque
        // black. drawTriangles writes just the three colour bytes and leaves the alpha at 255.
        for (size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    }
    void drawTriangles(Texture*, const Vertex* v, int count, BlendMode) override {
        // The limits start inside out so that the first vertex sets all four. Without vertices
        // they stay that way, both loops below run zero times and v[0] is not read.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int i = 0; i < count; ++i) {
            x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
            y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
        }
        float sx = frame.width / design_.width, sy = frame.height / design_.height;
        int px0 = std::max(0, static_cast<int>(x0 * sx)),
            px1 = std::min(frame.width, static_cast<int>(x1 * sx));
        // Design y grows upwards while image rows run downwards, so the top edge y1 gives the
        // first row. A box from y 0 to 480 in a 960 high design lands on rows 24 to 47 of 48.
        int py0 = std::max(0, static_cast<int>((design_.height - y1) * sy));
        int py1 = std::min(frame.height, static_cast<int>((design_.height - y0) * sy));
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) {
                uint8_t* p = &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
                // The first vertex colours the whole box, which is exact for plain quads only.
                p[0] = v[0].color.r, p[1] = v[0].color.g, p[2] = v[0].color.b;
            }
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::optional<Image> readPixels() override {
        // Counted before the readable check, so a refused read counts as well.
        ++reads;
        if (!readable) return std::nullopt;
        return frame;
    }

    Image frame;
    bool readable = true;
    int reads = 0;

private:
    Size design_{640, 960};
};

// A node that fills its content box: the scene's only picture.
class Panel : public Node {
public:
    bool init(Color4B c, Size s) {
        color = c;
        setContentSize(s);
        return true;
    }
    void draw(Renderer& r, const AffineTransform& world) override {
        // The rectangle starts at the node's own origin; the world transform puts it in its place
        // on the screen.
        r.fillRect({0, 0, getContentSize().width, getContentSize().height}, world, color);
    }
    Color4B color;
};

struct Completion {
    int calls = 0;
    bool ok = false;
    std::string path;
    std::thread::id thread;
    CaptureDone callback() {
        // The callback holds a pointer to this object, so a Completion must stay where it is,
        // neither moved nor destroyed, until the capture has been reported or forgotten.
        return [this](bool success, const std::string& full) {
            ++calls, ok = success, path = full, thread = std::this_thread::get_id();
        };
    }
};

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        // Red fills the left half and blue the lower half of the right side. The upper right
        // quarter has no panel and stays black, which lets a test tell top from bottom as well as
        // left from right.
        Panel* left = makeAutoreleased<Panel>(Color4B{255, 0, 0, 255}, Size{320, 960});
        Panel* right = makeAutoreleased<Panel>(Color4B{0, 0, 255, 255}, Size{320, 480});
        right->setPosition(320, 0);
        scene->addChild(left);
        scene->addChild(right);
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // Workers finish first, so none is still encoding when the fixture goes. The renderer
        // holds a pointer to the backend member and must drop it before that member is destroyed.
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
    }
    // Not part of SetUp, because one of the failure cases needs a renderer with no backend.
    void useBackend() { Renderer::instance().setBackend(&backend); }
    // Runs frames until the encoder is done; the completion still needs the frame after.
    void drawAndEncode() {
        harness.step();
        waitForCaptureWorkers();
    }

    test::Harness harness;
    PaintingBackend backend{32, 48};
};

TEST_F(CaptureTest, ThePngHoldsTheFrameDrawnAndTheCompletionComesOnTheMainLoop) {
    useBackend();
    Completion done;
    captureScreen(done.callback(), "shot.png");
    EXPECT_EQ(done.calls, 0);
    // A capture passes through three stages: the step draws the frame and reads it, a worker
    // encodes and writes it, and the next step runs the completion. Stopping between the last two
    // shows that the worker does not call back itself.
    drawAndEncode();
    EXPECT_EQ(done.calls, 0) << "the completion waits for the main loop";
    harness.step();
    ASSERT_EQ(done.calls, 1);
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.thread, std::this_thread::get_id());
    std::string expected = FileUtils::instance().writablePath() + "shot.png";
    EXPECT_EQ(done.path, expected);
    EXPECT_EQ(done.path.front(), '/');

    auto bytes = FileUtils::instance().readBytes(expected);
    ASSERT_TRUE(bytes.has_value());
    std::optional<Image> png = decodePng(*bytes);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 32);
    EXPECT_EQ(png->height, 48);
    // The form with four iterators compares the lengths too. PNG is lossless, so the bytes must
    // match exactly, and the extra step since then has not changed the scene.
    EXPECT_TRUE(std::equal(png->pixels.begin(), png->pixels.end(), backend.frame.pixels.begin(),
                           backend.frame.pixels.end()));
    // Spot-check that the frame was the scene: red on the left, blue lower right, black above it.
    auto at = [&](int x, int y) { return &png->pixels[(static_cast<size_t>(y) * 32 + x) * 4]; };
    // At a scale of 0.05 the panels meet at column 16 and blue starts at row 24. Column 4 is
    // therefore red, (28, 40) is blue, and (28, 4) lies above the blue panel.
    EXPECT_EQ(at(4, 40)[0], 255);
    EXPECT_EQ(at(28, 40)[2], 255);
    EXPECT_EQ(at(28, 4)[2], 0);

    harness.step(3);
    EXPECT_EQ(done.calls, 1) << "exactly once";
    // The later frames had no capture waiting, so they must not read the pixels back.
    EXPECT_EQ(backend.reads, 1);
}

// A game killed while a photo was being written leaves the photo's temp beside it; the next run's
// first photo clears it away, and only it: a running game's temps and other files stay.
TEST_F(CaptureTest, APhotoCutOffByAKillLeavesNoTempBehindForGood) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), folder = FileUtils::instance().writablePath();
    const std::vector<std::string> leftovers = {"shot.png.tmp-" + dead + "-3", "shot.png.tmp-" + dead + "-17"};
    const std::vector<std::string> kept = {
        "shot.png.tmp-" + std::to_string(getpid()) + "-99",  // this game's own, being written
        "shot.png.tmp-1-0",                                  // a game still running
        "other.png.tmp-" + dead + "-1",                      // another file's
        "shot.png.tmp-" + dead,                              // not a temp of ours
        "shot.png.tmp-" + dead + "-2x",
        "shot.png.old",
    };
    for (const auto& names : {leftovers, kept})
        for (const std::string& name : names) std::ofstream(folder + name) << "half a photo";

    useBackend();
    Completion done;
    captureScreen(done.callback(), "shot.png");
    drawAndEncode();
    harness.step();
    ASSERT_TRUE(done.ok);
    for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
    EXPECT_TRUE(decodePng(*FileUtils::instance().readBytes(folder + "shot.png")).has_value());
}

// A main loop that may not block (a web page's) steps no further while the encoder works: its next
// frame then delivers the completion, as a blocking loop's does.
TEST_F(CaptureTest, ALoopThatWaitsWhileTheEncoderIsBusyGetsTheCompletionOnTheNextFrame) {
    useBackend();
    Completion done;
    captureScreen(done.callback(), "shot.png");
    EXPECT_FALSE(captureWorkersBusy()) << "nothing to encode before the frame is drawn";
    harness.step();
    for (int i = 0; i < 5000 && captureWorkersBusy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(captureWorkersBusy()) << "the encoder never finished";
    EXPECT_EQ(done.calls, 0);
    harness.step();
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.ok);
}

TEST_F(CaptureTest, CapturesInOneFrameShareItAndEachGetsItsOwnFile) {
    useBackend();
    Completion a, b;
    captureScreen(a.callback(), "a.png");
    captureScreen(b.callback(), "b.png");
    // Both requests were made before this frame, so one step and one wait have to serve the two of
    // them.
    drawAndEncode();
    harness.step();
    ASSERT_EQ(a.calls, 1);
    ASSERT_EQ(b.calls, 1);
    EXPECT_TRUE(a.ok && b.ok);
    EXPECT_NE(a.path, b.path);
    EXPECT_TRUE(std::filesystem::exists(a.path));
    EXPECT_TRUE(std::filesystem::exists(b.path));
}

struct FailureCase {
    const char* name;
    bool backend, readable;
    const char* fileName;
    const char* logged;  // a fragment of the line that explains it, or null
    std::optional<Rect> area = std::nullopt;
};

TEST_F(CaptureTest, FailuresAreReportedOnTheMainLoopNeverSwallowed) {
    const FailureCase cases[] = {
        {"no backend", false, true, "shot.png", nullptr},
        {"frame cannot be read", true, false, "shot.png", nullptr},
        {"folder missing", true, true, "no/such/folder/shot.png", "files:"},
        {"no file name", true, true, "", "capture:"},
        {"area beside the screen", true, true, "shot.png", "nothing of the 32x48 frame", Rect{700, 0, 100, 100}},
        {"area of no height", true, true, "shot.png", "nothing of the 32x48 frame", Rect{0, 480, 640, 0}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer::instance().setBackend(c.backend ? &backend : nullptr);
        backend.readable = c.readable;
        harness.clearLog();
        Completion done;
        CaptureArea area;
        if (c.area) area = [r = *c.area] { return std::optional<Rect>(r); };
        captureScreen(done.callback(), c.fileName, area);
        drawAndEncode();
        if (!c.backend) {
            EXPECT_EQ(done.calls, 1) << "reported on the very next frame";
        }
        harness.step();
        ASSERT_EQ(done.calls, 1);
        EXPECT_FALSE(done.ok);
        EXPECT_EQ(done.path, FileUtils::instance().writablePath() + c.fileName);
        EXPECT_FALSE(std::filesystem::exists(FileUtils::instance().writablePath() + "shot.png"));
        if (c.logged) {
            EXPECT_EQ(harness.countLog(c.logged), 1u);
        }
    }
}

// A screen laid out under a banner: its layer squeezed towards the bottom, the band above it left to
// the banner (on the surface, the black strip's rows). The layer's picture is green along its top
// edge and red below, so a photo's first row shows whether the band got into it.
class CaptureAreaTest : public ::testing::Test {
protected:
    void TearDown() override {
        waitForCaptureWorkers();
        Renderer::instance().setBackend(nullptr);
        Director::getInstance()->setOpenGLView(nullptr);
    }
    Layer* screenLayer(float scaleY) {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        layer->addChild(makeAutoreleased<Panel>(Color4B{255, 0, 0, 255}, Size{640, 960}));
        Panel* top = makeAutoreleased<Panel>(Color4B{0, 255, 0, 255}, Size{640, 20});
        top->setPosition(0, 940);
        layer->addChild(top);
        layer->setScaleY(scaleY);
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        return layer;
    }
    std::optional<Image> written(const Completion& done) {
        if (done.calls != 1 || !done.ok) return std::nullopt;
        auto bytes = FileUtils::instance().readBytes(done.path);
        return bytes ? decodePng(*bytes) : std::nullopt;
    }
    static bool rowIs(const Image& png, int y, uint8_t r, uint8_t g, uint8_t b) {
        for (int x = 0; x < png.width; ++x) {
            const uint8_t* p = &png.pixels[(static_cast<size_t>(y) * png.width + x) * 4];
            if (p[0] != r || p[1] != g || p[2] != b) return false;
        }
        return true;
    }

    test::Harness harness;
};

TEST_F(CaptureAreaTest, APhotoOfAScreenUnderABannerHoldsTheScreensPictureOnly) {
    struct Case {
        const char* name;
        std::optional<Size> frame;  // the view's frame in pixels; none: no view
        int surfaceW, surfaceH;     // the surface read back (more pixels than the frame on a dense screen)
        float layerScaleY;          // 1 - band / screen height
        int photoW, photoH;
    };
    const Case cases[] = {
        {"no banner", std::nullopt, 640, 960, 1.0f, 640, 960},
        {"a 96 px band on a 960 px screen", std::nullopt, 640, 960, 0.9f, 640, 864},
        {"the same through the view", Size{640, 960}, 640, 960, 0.9f, 640, 864},
        {"a 192 px band on a 1920 px screen", Size{1280, 1920}, 1280, 1920, 0.9f, 1280, 1728},
        {"a dense surface under a 640 x 960 frame", Size{640, 960}, 1280, 1920, 0.9f, 1280, 1728},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.frame) {
            View* view = View::create("capture", *c.frame);
            view->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
            Director::getInstance()->setOpenGLView(view);
        } else {
            Director::getInstance()->setOpenGLView(nullptr);
        }
        PaintingBackend backend(c.surfaceW, c.surfaceH);
        Renderer::instance().setBackend(&backend);
        Layer* layer = screenLayer(c.layerScaleY);
        harness.step();
        Completion done;
        captureScreen(done.callback(), "photo.png", areaShownBy(layer));
        harness.step();
        waitForCaptureWorkers();
        harness.step();
        std::optional<Image> png = written(done);
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(png->width, c.photoW);
        EXPECT_EQ(png->height, c.photoH);
        EXPECT_TRUE(rowIs(*png, 0, 0, 255, 0)) << "the first row is the picture's top edge, not the band";
        EXPECT_TRUE(rowIs(*png, png->height - 1, 255, 0, 0));
        for (int y = 0; y < png->height; ++y) ASSERT_FALSE(rowIs(*png, y, 0, 0, 0)) << "black row " << y;
        Renderer::instance().setBackend(nullptr);
    }
}

// The layer's box is taken in the frame that is captured: a layout that changes after the photo was
// asked for, before its frame is drawn, is the one in the photo.
TEST_F(CaptureAreaTest, TheAreaIsTheOneOfTheFrameCaptured) {
    PaintingBackend backend(640, 960);
    Renderer::instance().setBackend(&backend);
    Layer* layer = screenLayer(1.0f);
    Completion done;
    captureScreen(done.callback(), "photo.png", areaShownBy(layer));
    layer->setScaleY(0.9f);
    harness.step();
    waitForCaptureWorkers();
    harness.step();
    std::optional<Image> png = written(done);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->height, 864);
    EXPECT_TRUE(rowIs(*png, 0, 0, 255, 0));
}

TEST_F(CaptureTest, AResetForgetsPendingCapturesWhereverTheyAre) {
    useBackend();
    // Asked for, frame not drawn yet: never read, never written, never called.
    Completion beforeFrame;
    captureScreen(beforeFrame.callback(), "before.png");
    std::string before = FileUtils::instance().writablePath() + "before.png";
    Director::getInstance()->reset();
    harness.step(3);
    waitForCaptureWorkers();
    harness.step();
    EXPECT_EQ(beforeFrame.calls, 0);
    EXPECT_EQ(backend.reads, 0);
    EXPECT_FALSE(std::filesystem::exists(before));

    // Read, the encoder still busy when the reset comes: its file lands, its completion never runs.
    SetUp();
    // The gate holds the worker inside its file write, which fixes the moment of the reset instead
    // of leaving it to timing. The hook is stored as a copyable function, hence a shared_future; a
    // plain future can only be moved.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    setAtomicWriteHookForTests([opened](const std::string&) { opened.wait(); });
    Completion encoding;
    captureScreen(encoding.callback(), "encoding.png");
    harness.step();
    // The gate is still shut here, so both the step above and this reset must return without
    // waiting for the worker, or the test would hang.
    Director::getInstance()->reset();
    gate.set_value();
    waitForCaptureWorkers();
    // Removed only once the workers are done, so no write is under way while the hook changes, and
    // the last capture below is not held up.
    setAtomicWriteHookForTests(nullptr);
    SetUp();
    // Gives a completion left over from before the reset several frames in which to show itself.
    harness.step(3);
    EXPECT_EQ(encoding.calls, 0);
    EXPECT_TRUE(std::filesystem::exists(FileUtils::instance().writablePath() + "encoding.png"));

    // The engine is not left stuck: a capture after the reset works as usual.
    Completion after;
    captureScreen(after.callback(), "after.png");
    drawAndEncode();
    harness.step();
    EXPECT_EQ(after.calls, 1);
    EXPECT_TRUE(after.ok);
}

}  // namespace
}  // namespace tl
