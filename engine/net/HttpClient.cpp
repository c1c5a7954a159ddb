// The shared HTTP client: requests are kept (retained) on the main thread by transfer id; the transfer
// thread sees only their addresses.
#include "engine/net/HttpClient.h"

#include <map>
#include <utility>

#include "engine/net/Transfer.h"
#include "engine/platform/Log.h"

namespace tl::network {

namespace {
// Null until getInstance first runs and again after destroyInstance; pendingRequestsOfShared reads
// it directly, so counting never creates a client.
HttpClient* instance = nullptr;
}  // namespace

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

// An entry lives from send until its transfer is done or abandoned, and its reference keeps the
// request alive meanwhile.
struct HttpClient::Requests {
    std::map<uint64_t, RefPtr<HttpRequest>> byId;
};

HttpClient* HttpClient::getInstance() {
    if (!instance) instance = new HttpClient();
    return instance;
}

void HttpClient::destroyInstance() {
    // The pointer is cleared before the destructor runs, so a count asked for during teardown is
    // 0.
    delete std::exchange(instance, nullptr);
}

HttpClient::HttpClient() : requests_(std::make_unique<Requests>()) {
    TransferSession::Handlers handlers;
    handlers.done = [this](uint64_t id, TransferOutcome& out) {
        auto it = requests_->byId.find(id);
        if (it == requests_->byId.end()) return;
        // Moved out before the erase, so the request outlives its entry until the callback has
        // returned.
        RefPtr<HttpRequest> request = std::move(it->second);
        requests_->byId.erase(it);
        if (!out.ok()) logTagged("net", "GET %s failed: %s", request->getUrl().c_str(), out.error.c_str());

        auto* response = new HttpResponse(request.get());
        // The curl backend checks the status only for file transfers, so a 404 arrives here as a
        // success with status 404; a failed transfer reports 0.
        response->setResult(out.ok(), out.ok() ? out.status : 0, std::move(out.body), out.error);
        // A copy: the callback may replace the request's callback, or destroy this client.
        HttpResponseCallback callback = request->getResponseCallback();
        if (callback) callback(this, response);
        // Touches only the local response, since this client may be gone by now.
        response->release();
    };
    // Abandoned requests are let go without calling their callbacks.
    handlers.abandoned = [this](const std::vector<uint64_t>& ids) {
        for (uint64_t id : ids) requests_->byId.erase(id);
    };
    session_ = std::make_unique<TransferSession>(std::move(handlers));
    TransferLimits& limits = session_->limits();
    limits.connectSeconds = kDefaultConnectTimeout;
    limits.totalSeconds = kDefaultReadTimeout;
    limits.maxBytes = kDefaultMaxResponseSize;
}

HttpClient::~HttpClient() {
    session_.reset();  // aborts and joins before the requests go
    requests_.reset();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    uint64_t id = session_->startToMemory(request->getUrl());
    requests_->byId[id] = request;
}

void HttpClient::setTimeoutForConnect(double seconds) {
    // Zero, negative and NaN all fail the comparison and bring the default back.
    session_->limits().connectSeconds = seconds > 0 ? seconds : kDefaultConnectTimeout;
}

double HttpClient::getTimeoutForConnect() const {
    return session_->limits().connectSeconds;
}

void HttpClient::setTimeoutForRead(double seconds) {
    // Despite the name this limits the whole transfer, connecting included.
    session_->limits().totalSeconds = seconds > 0 ? seconds : kDefaultReadTimeout;
}

void HttpClient::setMaxResponseSize(uint64_t bytes) {
    // Taken as given: zero does not restore the default here.
    session_->limits().maxBytes = bytes;
}

size_t HttpClient::pendingRequests() const {
    return session_->pending();
}

size_t HttpClient::pendingRequestsOfShared() {
    return instance ? instance->pendingRequests() : 0;
}

}  // namespace tl::network
