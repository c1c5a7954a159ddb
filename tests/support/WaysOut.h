// The ways out of the game, as lines of an EventLog: the bridge's messages ("sent hideAd, showAd"),
// the parental gate coming up for a link ("gate URL") and a page opened ("open URL").
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "scenes/base/ParentalGate.h"
#include "support/EventLog.h"
#include "support/Harness.h"

namespace test {

inline void watchTheWayOut(EventLog& log, Harness& h) {
    log.trigger([&h, seen = size_t(0)]() mutable {
        const std::vector<std::string> names = h.sentMessageNames();
        std::string line;
        for (size_t i = std::min(seen, names.size()); i < names.size(); ++i)
            line += (line.empty() ? "sent " : ", ") + names[i];
        seen = names.size();
        return line;
    });
    log.trigger([was = false]() mutable {
        ParentalGate* gate = ParentalGate::shown();
        const bool fresh = gate && !was;
        was = gate != nullptr;
        return fresh ? "gate " + gate->getLink() : std::string();
    });
    log.trigger([&h, seen = size_t(0)]() mutable {
        const auto& urls = h.platform().openedUrls;
        std::string line = seen < urls.size() ? "open " + urls.back() : std::string();
        seen = urls.size();
        return line;
    });
}

}  // namespace test
