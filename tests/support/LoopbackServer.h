// A tiny HTTP/1.1 server on 127.0.0.1 for tests that fetch things: feeds, images, and the ways a
// server goes wrong. It listens on an ephemeral port from construction and serves from its own
// threads (one accepting, one per connection) until stop() or destruction. One request per
// connection ("Connection: close"). Routes and faults may be changed while it runs.
//
//   test::LoopbackServer server;
//   server.route("/feed.txt", 200, "a|b|c");
//   client->get(server.url("/feed.txt"));
//   EXPECT_EQ(server.requests(), std::vector<std::string>{"/feed.txt"});
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

    // Each call replaces what the path did before. A path with nothing set answers 404 "not found".
    // Paths match the request target exactly (query included).
    void route(const std::string& path, int status, std::string body, std::string contentType = "text/plain");
    // An empty-bodied answer with a Location header.
    void redirect(const std::string& path, const std::string& location, int status = 302);

    // Faults.
    // Accepts and reads the request, then never answers; the connection stays open until the client
    // gives up or the server stops.
    void stall(const std::string& path);
    // Headers announcing the whole body, then only its first `bytesBeforeReset` bytes, then a TCP
    // reset. The body is the path's route body if it has one, else filler twice as long plus 1 KiB.
    void resetMidBody(const std::string& path, size_t bytesBeforeReset);
    // A 200 of `bytes` filler bytes streamed as fast as the client reads; with announceLength false,
    // no Content-Length (the body ends when the connection closes).
    void hugeBody(const std::string& path, uint64_t bytes, bool announceLength = true);
    // A 200 whose body comes one byte every `interval`.
    void drip(const std::string& path, std::string body, std::chrono::milliseconds interval);

    // An address on a separate port where connecting never completes (the listener's queue is kept
    // full), for connect time-outs.
    std::string unreachableUrl(const std::string& path);

    // Request targets received, in order (also those of faults and 404s).
    std::vector<std::string> requests() const;
    // How often `path` was requested.
    size_t requestCount(const std::string& path) const;
    // Connections accepted so far, and those still open now.
    size_t connectionCount() const { return accepted_.load(); }
    size_t openConnections() const { return open_.load(); }

    // Closes every connection and joins every thread. Idempotent.
    void stop();

private:
    enum class Kind { Route, Redirect, Stall, Reset, Huge, Drip };
    struct Behaviour {
        Kind kind = Kind::Route;
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::string location;
        size_t cutAt = 0;
        uint64_t hugeBytes = 0;
        bool announceLength = true;
        std::chrono::milliseconds interval{0};
    };

    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, std::string* target);
    bool sendAll(int fd, const char* data, size_t len);
    bool sendAll(int fd, const std::string& s) { return sendAll(fd, s.data(), s.size()); }
    // Waits up to `timeout` (negative: forever) for the peer to close or the server to stop.
    void waitForPeerClose(int fd, int timeoutMs);
    bool stopping() const { return stopping_.load(); }
    void set(const std::string& path, Behaviour b);

    int listenFd_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> accepted_{0};
    std::atomic<size_t> open_{0};
    std::thread acceptThread_;

    mutable std::mutex mutex_;  // guards everything below
    std::map<std::string, Behaviour> paths_;
    std::vector<std::string> log_;
    std::vector<std::thread> connections_;
    int blackholeFd_ = -1, blackholeFiller_ = -1;
    uint16_t blackholePort_ = 0;
};

}  // namespace test
