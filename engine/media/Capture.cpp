// Capture bookkeeping lives on the main thread (the requests and their callbacks); the encoder thread
// gets only the pixels and the path, and posts back an id. Director::reset clears the main-loop
// queue, so a pending capture keeps a watch in that queue: a watch dropped unrun means a reset, and
// the captures it watched are forgotten.
#include "engine/media/Capture.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/core/Director.h"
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
    bool waitingForFrame = true;
};

struct State {
    std::map<uint64_t, Job> jobs;  // main thread only
    uint64_t nextId = 1;
    bool watchQueued = false;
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

void encodeAndWrite(uint64_t id, std::string path, Image image) {
    bool ok = false;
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
    std::optional<Image> pixels = backend.readPixels();
    if (!pixels) {
        postResult(id, false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        ++state().workers;
    }
    std::thread(encodeAndWrite, id, path, std::move(*pixels)).detach();
}

}  // namespace

void setCaptureObserver(CaptureDone o) { observer() = std::move(o); }

void captureScreen(CaptureDone done, const std::string& fileName) {
    uint64_t id = state().nextId++;
    state().jobs[id] = Job{std::move(done), FileUtils::instance().writablePath() + fileName};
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
