// Screen captures: the next drawn frame is read back, encoded as PNG on a worker thread, written
// atomically into the writable folder, and the completion runs on the main loop.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace tl {

class Node;

using CaptureDone = std::function<void(bool ok, const std::string& fullPath)>;
// The part of the frame a capture keeps, in design points (world space), asked once the frame is drawn;
// nothing (or an empty function): the whole frame.
using CaptureArea = std::function<std::optional<Rect>()>;

// Captures the frame drawn next into writablePath() + fileName, the whole surface or only its pixels
// inside `area` (edges rounded to whole pixels, clipped to the surface). `done` runs on the main loop,
// once: ok with the full path when the file is written; not ok (with the path it would have had) when
// the frame cannot be read, encoded or written, or the area holds no pixel of it — and on the next
// frame when no render backend is set. A capture still pending when Director::reset runs is dropped:
// `done` never runs (its file may still be written if the encoder had already started).
// The first capture of a run into a file clears away that file's temps left by a game killed while
// writing it.
void captureScreen(CaptureDone done, const std::string& fileName, CaptureArea area = {});

// The screen a node's content box covers in the frame being captured: for a screen's layer, the
// picture it draws. A layer laid out under a banner covers the rows below the band, so its photo
// holds none of the strip behind the banner. Nothing once the node is gone.
CaptureArea areaShownBy(Node* node);

// The same for a node that wants the result itself: `done` is called on it only while it is still
// alive, so a screen left before its photo is written hears nothing.
template <typename T>
void captureScreenFor(T* owner, void (T::*done)(bool ok, const std::string& fullPath), const std::string& fileName,
                      CaptureArea area = {}) {
    WeakRef<T> self(owner);
    captureScreen(
        [self, done](bool ok, const std::string& path) {
            if (T* alive = self.get()) (alive->*done)(ok, path);
        },
        fileName, std::move(area));
}

// Told of every capture as it completes, before its own `done` (a scripted run traces them); empty:
// nobody. Main loop only.
void setCaptureObserver(CaptureDone observer);

// Blocks until every encoder thread has finished; their completions still wait for the main loop.
// Call before the writable folder goes away (shutdown, the end of a test).
void waitForCaptureWorkers();
// Whether an encoder thread is still at work, for a main loop that must not block (a web page's).
bool captureWorkersBusy();

}  // namespace tl
