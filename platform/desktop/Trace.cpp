/*
 * Builds each event as a jansson object stamped with the clock last given to setClock, and writes
 * it as one compact line to a file held open for the trace's lifetime.
 */
#include "platform/desktop/Trace.h"

#include <jansson.h>

#include <cstdlib>

#include "engine/platform/Log.h"

namespace desktop {

Trace::Trace(const std::string& path) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) tl::logTagged("trace", "cannot write the trace to %s", path.c_str());
}

Trace::~Trace() {
    if (file_) std::fclose(file_);
}

void Trace::event(const char* kind, std::initializer_list<Field> fields) {
    if (!file_) return;
    json_t* line = json_object();
    json_object_set_new(line, "frame", json_integer(static_cast<json_int_t>(frame_)));
    json_object_set_new(line, "t", json_real(seconds_));
    json_object_set_new(line, "event", json_string(kind));
    for (const Field& f : fields) {
        json_t* value = nullptr;
        // JSON_DECODE_ANY admits bare scalars such as true or 0.5; text that does not parse falls
        // through to a string.
        if (f.raw) value = json_loads(f.value.c_str(), JSON_DECODE_ANY, nullptr);
        if (!value) value = json_stringn(f.value.data(), f.value.size());
        if (value) json_object_set_new(line, f.name, value);
    }
    char* text = json_dumps(line, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(6));
    if (text) {
        std::fputs(text, file_);
        std::fputc('\n', file_);
        // Flushed per event, so a crash keeps the lines already written.
        std::fflush(file_);
        std::free(text);
    }
    json_decref(line);
}

}  // namespace desktop
