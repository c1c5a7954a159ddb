// The HTTP client the game fetches its promotion feeds with: GET requests, answered on the main loop.
//
//   auto* request = new tl::network::HttpRequest();
//   request->setUrl(server + "/feed.txt");
//   request->setTag("Get Response");
//   request->setResponseCallback([](tl::network::HttpClient*, tl::network::HttpResponse* response) {
//       if (response->isSucceed() && response->getResponseCode() == 200) use(response->getResponseData());
//   });
//   tl::network::HttpClient::getInstance()->send(request);
//   request->release();
//
// Rules every request obeys: http and https only, on the first address and on every redirect (at most
// 5 redirects); the connect time-out and the overall time-out of the client; a cap on the body (the
// announced length is checked first, then every byte as it arrives). Transfers run on one thread of
// the client's own; callbacks run only on the main loop, at the start of a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace tl::network {

class HttpClient;
class HttpResponse;
class TransferSession;

using HttpResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET };

    // Autoreleased; `new HttpRequest()` + release() after send() works as well.
    static HttpRequest* create();

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    // A free label the callback can tell requests apart by.
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }
    void setResponseCallback(HttpResponseCallback callback) { callback_ = std::move(callback); }
    const HttpResponseCallback& getResponseCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::string tag_;
    HttpResponseCallback callback_;
};

// What the callback gets. Valid for the callback; retain it to keep it longer.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : request_(request) {}

    HttpRequest* getHttpRequest() const { return request_.get(); }
    const std::string& getTag() const { return request_->getTag(); }
    // True when a whole response arrived, whatever its status: a 404 or a 500 is a completed request
    // with that code. False when none did (refused, timed out, cut off, over the cap, not http(s)).
    bool isSucceed() const { return succeeded_; }
    // The HTTP status of the final response; 0 when the request failed, so a body cut off half-way
    // never passes for a good 200.
    long getResponseCode() const { return code_; }
    // The body bytes as received (no terminating zero); empty when the request failed.
    const std::vector<char>& getResponseData() const { return body_; }
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    // One readable line saying why the request failed; empty when it succeeded.
    const std::string& getErrorText() const { return error_; }

    void setResult(bool succeeded, long code, std::vector<char> body, std::string error) {
        succeeded_ = succeeded, code_ = code, body_ = std::move(body), error_ = std::move(error);
    }

private:
    RefPtr<HttpRequest> request_;
    bool succeeded_ = false;
    long code_ = 0;
    std::vector<char> body_;
    std::string error_;
};

class HttpClient {
public:
    static constexpr double kDefaultConnectTimeout = 10;  // seconds
    static constexpr double kDefaultReadTimeout = 30;     // seconds, the whole request
    static constexpr uint64_t kDefaultMaxResponseSize = 1 << 20;

    // The shared client, made on first use.
    static HttpClient* getInstance();
    // Abandons every pending request: transfers are aborted and no callback runs after this returns,
    // not even one whose response is already waiting in the main-loop queue. The next getInstance()
    // makes a new client. Call it at exit so no transfer thread outlives the game.
    static void destroyInstance();

    // Retains the request until its callback has run (or it is abandoned). The transfer starts at the
    // beginning of the next frame, with the time-outs and cap the client has then; the callback runs
    // on the main loop in a later frame, never inside send(). A request with no callback still runs.
    void send(HttpRequest* request);

    // Seconds. A value that is not positive puts the default back.
    void setTimeoutForConnect(double seconds);
    double getTimeoutForConnect() const;
    // The limit on a whole request: connecting, redirects and the body.
    void setTimeoutForRead(double seconds);
    // Body bytes of one response; a response over it fails with an error text and no body.
    void setMaxResponseSize(uint64_t bytes);

    // Requests sent and not yet answered.
    size_t pendingRequests() const;
    // The same for the shared client, without making one: 0 when there is none.
    static size_t pendingRequestsOfShared();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();
    struct Requests;

    std::unique_ptr<Requests> requests_;
    std::unique_ptr<TransferSession> session_;
};

}  // namespace tl::network
