#include "platform/sdl/ScriptRecorder.h"

#include <charconv>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace sdlapp {

namespace {

// A finger held down still reaches the disk this often (in frames).
constexpr long kWriteEvery = 60;
// Moves back and forth between two points, one a frame, are a "rub" from this many on.
constexpr size_t kShortestRub = 3;

std::string pointText(tl::Vec2 p) { return scriptNumber(p.x) + " " + scriptNumber(p.y); }

}  // namespace

std::string scriptNumber(float v) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : "0";
}

std::string scriptTime(long frame) {
    // Cut, not rounded, to the microsecond: the reader takes the first frame whose time reaches it,
    // so a time a hair past the frame's would land one frame late.
    const long long micros = static_cast<long long>(frame) * 1000000 / 60;
    std::string text = std::to_string(micros / 1000000);
    if (long long part = micros % 1000000) {
        std::string digits = std::to_string(part);
        digits.insert(0, 6 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

ScriptRecorder::ScriptRecorder(std::string path, std::string header) : path_(std::move(path)), header_(std::move(header)) {
    write();  // a recording that cannot be written says so at once, not at the end of the run
}

bool ScriptRecorder::record(long frame, const AppEvent& e) {
    using Type = AppEvent::Type;
    Entry entry{Entry::What::Down, frame, e.point, ""};
    switch (e.type) {
        case Type::TouchBegan: break;
        case Type::TouchMoved: entry.what = Entry::What::Move; break;
        case Type::TouchEnded:
            entry.what = Entry::What::Up;
            gestureDone_ = true;
            break;
        case Type::KeyUp:
            if (e.key != tl::KeyCode::Back && e.key != tl::KeyCode::Backspace) return false;
            entry.what = Entry::What::Key;
            entry.key = e.key == tl::KeyCode::Back ? "back" : "backspace";
            gestureDone_ = true;
            break;
        default: return false;
    }
    entries_.push_back(std::move(entry));
    unwritten_ = true;
    return true;
}

void ScriptRecorder::endFrame(long frame) {
    if (!unwritten_ || !(gestureDone_ || frame - lastWrite_ >= kWriteEvery)) return;
    lastWrite_ = frame;
    write();
}

bool ScriptRecorder::finish(long frame) {
    entries_.push_back({Entry::What::Quit, frame, {}, ""});
    return write();
}

std::string ScriptRecorder::text() const {
    std::string out;
    for (size_t start = 0, end; start < header_.size(); start = end + 1) {
        end = header_.find('\n', start);
        if (end == std::string::npos) end = header_.size();
        out += "# " + header_.substr(start, end - start) + "\n";
    }
    long last = -1;  // the frame of the line before: a line one frame after it needs no "at"
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        out += e.frame == last + 1 ? "" : "at " + scriptTime(e.frame) + " ";
        last = e.frame;
        switch (e.what) {
            case Entry::What::Down: out += "down " + pointText(e.point); break;
            case Entry::What::Up: out += "up " + pointText(e.point); break;
            case Entry::What::Key: out += "key " + e.key; break;
            case Entry::What::Quit: out += "quit"; break;
            case Entry::What::Move: {
                // A run of moves, one a frame, each where the one two before it was: a rub.
                size_t n = 1;
                while (i + n < entries_.size()) {
                    const Entry& next = entries_[i + n];
                    if (next.what != Entry::What::Move || next.frame != e.frame + static_cast<long>(n)) break;
                    if (n >= 2 && next.point != entries_[i + n - 2].point) break;
                    ++n;
                }
                if (n >= kShortestRub) {
                    out += "rub " + pointText(e.point) + " " + pointText(entries_[i + 1].point) + " " + std::to_string(n);
                    i += n - 1;
                    last = e.frame + static_cast<long>(n) - 1;
                } else {
                    out += "move " + pointText(e.point);
                }
                break;
            }
        }
        out += "\n";
    }
    return out;
}

bool ScriptRecorder::write() {
    unwritten_ = false;
    gestureDone_ = false;
    if (tl::writeFileAtomically(path_, text())) {
        failed_ = false;
        return true;
    }
    // Said once, not every second.
    if (!failed_) tl::logTagged("record", "cannot write the recording to %s", path_.c_str());
    failed_ = true;
    return false;
}

}  // namespace sdlapp
