// Capture bookkeeping lives on the main thread (the requests and their callbacks); the encoder thread
// gets only the pixels and the path, and posts back an id. Director::reset clears the main-loop
// queue, so a pending capture keeps a watch in that queue: a watch dropped unrun means a reset, and
// the captures it watched are forgotten.
#include "engine/media/Capture.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/View.h"
#include "engine/media/Image.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

namespace tl {
namespace {

struct Job {
    CaptureDone done;
    std::string path;
    CaptureArea area;
    bool waitingForFrame = true;
};

// Surface pixels, origin top left.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct State {
    std::map<uint64_t, Job> jobs;  // main thread only
    uint64_t nextId = 1;
    bool watchQueued = false;
    std::set<std::string> swept;  // main thread only: the files whose leftovers are gone
    std::mutex mutex;  // guards `workers`
    std::condition_variable idle;
    int workers = 0;
};

// Never destroyed: a detached encoder may finish while the process exits.
State& state() {
    static State* s = new State();
    return *s;
}

CaptureDone& observer() {
    static CaptureDone* o = new CaptureDone();
    return *o;
}

void deliver(uint64_t id, bool ok) {
    auto it = state().jobs.find(id);
    if (it == state().jobs.end()) return;  // dropped by a reset
    Job job = std::move(it->second);
    state().jobs.erase(it);
    if (observer()) observer()(ok, job.path);
    if (job.done) job.done(ok, job.path);
}

void postResult(uint64_t id, bool ok) {
    Director::getInstance()->performInMainThread([id, ok] { deliver(id, ok); });
}

void queueWatch();

// Start of every frame while captures are pending.
void checkPending() {
    if (!Renderer::instance().backend()) {
        // Nothing will be drawn this frame: fail the captures that wait for one rather than hang.
        std::vector<uint64_t> failed;
        for (auto& [id, job] : state().jobs)
            if (job.waitingForFrame) failed.push_back(id);
        for (uint64_t id : failed) deliver(id, false);
    }
    if (!state().jobs.empty()) queueWatch();
}

struct Watch {
    bool ran = false;
    ~Watch() {
        if (ran) return;
        // The queue was cleared with this watch in it: Director::reset. Runs on the main thread.
        state().watchQueued = false;
        state().jobs.clear();
    }
};

void queueWatch() {
    if (state().watchQueued) return;
    state().watchQueued = true;
    auto watch = std::make_shared<Watch>();
    Director::getInstance()->performInMainThread([watch] {
        watch->ran = true;
        state().watchQueued = false;
        checkPending();
    });
}

// Where a design rectangle lands on a surface of width x height pixels: the view's mapping onto its
// frame, carried to the surface's own pixel count (which may exceed the frame's on a dense screen), as
// the backend draws it; without a view the design size fills the surface.
PixelBox pixelsOf(const Rect& area, int width, int height) {
    Vec2 a, b;
    const View* view = Director::getInstance()->getOpenGLView();
    if (view && view->getFrameSize().width > 0 && view->getFrameSize().height > 0) {
        const float kx = width / view->getFrameSize().width, ky = height / view->getFrameSize().height;
        Vec2 p = view->designToFrame({area.minX(), area.maxY()}), q = view->designToFrame({area.maxX(), area.minY()});
        a = {p.x * kx, p.y * ky};
        b = {q.x * kx, q.y * ky};
    } else {
        const Size design = Director::getInstance()->getWinSize();
        const float sx = design.width > 0 ? width / design.width : 1, sy = design.height > 0 ? height / design.height : 1;
        a = {area.minX() * sx, (design.height - area.maxY()) * sy};
        b = {area.maxX() * sx, (design.height - area.minY()) * sy};
    }
    auto px = [](float v, int limit) { return std::clamp(static_cast<int>(std::lround(v)), 0, limit); };
    return {px(std::min(a.x, b.x), width), px(std::min(a.y, b.y), height), px(std::max(a.x, b.x), width),
            px(std::max(a.y, b.y), height)};
}

Image cropped(const Image& image, const PixelBox& box) {
    Image out;
    out.width = box.x1 - box.x0;
    out.height = box.y1 - box.y0;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    const size_t rowBytes = static_cast<size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[y * rowBytes],
                    &image.pixels[(static_cast<size_t>(box.y0 + y) * image.width + box.x0) * 4], rowBytes);
    return out;
}

void encodeAndWrite(uint64_t id, std::string path, Image image, std::optional<PixelBox> keep) {
    bool ok = false;
    if (keep && (keep->x0 != 0 || keep->y0 != 0 || keep->x1 != image.width || keep->y1 != image.height))
        image = cropped(image, *keep);
    if (auto png = encodePng(image.pixels.data(), image.width, image.height)) {
        ok = writeFileAtomically(path, {reinterpret_cast<const char*>(png->data()), png->size()});
    } else {
        logTagged("capture", "could not encode %s", path.c_str());
    }
    postResult(id, ok);
    std::lock_guard<std::mutex> lock(state().mutex);
    --state().workers;
    state().idle.notify_all();
}

void frameDrawn(uint64_t id, RenderBackend& backend) {
    auto it = state().jobs.find(id);
    if (it == state().jobs.end() || !it->second.waitingForFrame) return;
    it->second.waitingForFrame = false;
    const std::string& path = it->second.path;
    if (path.empty() || path.back() == '/' || FileUtils::instance().writablePath().empty()) {
        logTagged("capture", "no writable folder or file name for \"%s\"", path.c_str());
        postResult(id, false);
        return;
    }
    // Asked now, so it is the box of the frame just drawn.
    std::optional<Rect> area = it->second.area ? it->second.area() : std::nullopt;
    std::optional<Image> pixels = backend.readPixels();
    if (!pixels) {
        postResult(id, false);
        return;
    }
    std::optional<PixelBox> keep;
    if (area) {
        keep = pixelsOf(*area, pixels->width, pixels->height);
        if (keep->empty()) {
            logTagged("capture", "nothing of the %dx%d frame lies in the area asked for %s", pixels->width,
                      pixels->height, path.c_str());
            postResult(id, false);
            return;
        }
    }
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        ++state().workers;
    }
    std::thread(encodeAndWrite, id, path, std::move(*pixels), keep).detach();
}

}  // namespace

void setCaptureObserver(CaptureDone o) { observer() = std::move(o); }

CaptureArea areaShownBy(Node* node) {
    WeakRef<Node> watched(node);
    return [watched]() -> std::optional<Rect> {
        Node* alive = watched.get();
        if (!alive) return std::nullopt;
        const Size content = alive->getContentSize();
        return alive->nodeToWorldTransform().applyToRect({0, 0, content.width, content.height});
    };
}

void captureScreen(CaptureDone done, const std::string& fileName, CaptureArea area) {
    uint64_t id = state().nextId++;
    const std::string path = FileUtils::instance().writablePath() + fileName;
    // A game killed while a photo was being written left the photo's temp behind; the first photo of
    // this run to the same file clears it away.
    const std::filesystem::path file(path);
    if (!file.filename().empty() && !file.parent_path().empty() && state().swept.insert(path).second)
        removeLeftoverTemps(file.parent_path().string(), file.filename().string());
    state().jobs[id] = Job{std::move(done), path, std::move(area)};
    Renderer::instance().runAfterNextFrame([id](RenderBackend& backend) { frameDrawn(id, backend); });
    queueWatch();
}

bool captureWorkersBusy() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().workers > 0;
}

void waitForCaptureWorkers() {
    std::unique_lock<std::mutex> lock(state().mutex);
    state().idle.wait(lock, [] { return state().workers == 0; });
}

}  // namespace tl
