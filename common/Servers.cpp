/*
 * Keeps one process-wide set of server addresses, created on first use.
 */
#include "common/Servers.h"

Servers& servers() {
    static Servers s;
    return s;
}

void setPromotionServer(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    servers().promotion = std::move(base);
}
