// Plain POSIX sockets. Every wait also watches one wake pipe: stop() writes to it once and leaves it
// readable, so every thread sees it and returns.
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace test {

namespace {

// Codes not listed get a filler word, as in "418 Status"; clients go by the number.
const char* reasonFor(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// A null `length` leaves the header out, so only the closing of the connection marks the body's
// end. `extra` must be whole header lines, each with its own line end, as in "Location: /b\r\n".
// The connection is announced as closing because serve() answers one request and returns.
std::string head(int status, const std::string& contentType, const std::string* length,
                 const std::string& extra = {}) {
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) + "\r\n";
    if (!contentType.empty()) h += "Content-Type: " + contentType + "\r\n";
    if (length) h += "Content-Length: " + *length + "\r\n";
    h += extra;
    h += "Connection: close\r\n\r\n";
    return h;
}

// The caller owns the returned socket. Failure throws, with nothing left open.
int listenOn(int backlog, uint16_t* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("loopback server: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, so servers running side by side do not clash;
    // getsockname() below tells which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("loopback server: cannot listen");
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listenFd_ = listenOn(64, &port_);
    int pipeFds[2];
    // The destructor does not run for a constructor that throws, so the listening socket has to be
    // closed by hand here.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("loopback server: no pipe");
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    // Started last, because acceptLoop() uses the listening socket and the wake pipe at once.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    stop();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Replaces whatever the path did before. A request already being served keeps the copy it took.
// The key is the whole request target, so a query string is part of it.
void LoopbackServer::set(const std::string& path, Behaviour b) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_[path] = std::move(b);
}

void LoopbackServer::route(const std::string& path, int status, std::string body, std::string contentType) {
    Behaviour b;
    b.status = status;
    b.body = std::move(body);
    b.contentType = std::move(contentType);
    set(path, std::move(b));
}

void LoopbackServer::redirect(const std::string& path, const std::string& location, int status) {
    Behaviour b;
    b.kind = Kind::Redirect;
    b.status = status;
    b.location = location;
    set(path, std::move(b));
}

void LoopbackServer::stall(const std::string& path) {
    Behaviour b;
    b.kind = Kind::Stall;
    set(path, std::move(b));
}

void LoopbackServer::resetMidBody(const std::string& path, size_t bytesBeforeReset) {
    // Held over both the lookup and the store. Calling set() from here would lock the same mutex
    // twice and hang.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = paths_.find(path);
    Behaviour b;
    if (it != paths_.end() && it->second.kind == Kind::Route) {
        b = it->second;
    } else {
        // With no plain route to cut short, a body is made up that is longer than the cut: 100
        // bytes asked for gives 1224, of which 100 are sent.
        b.body.assign(bytesBeforeReset * 2 + 1024, 'r');
        b.contentType = "application/octet-stream";
    }
    b.kind = Kind::Reset;
    // A routed body shorter than the cut is sent whole and then reset.
    b.cutAt = std::min(bytesBeforeReset, b.body.size());
    paths_[path] = std::move(b);
}

void LoopbackServer::hugeBody(const std::string& path, uint64_t bytes, bool announceLength) {
    Behaviour b;
    b.kind = Kind::Huge;
    b.hugeBytes = bytes;
    b.announceLength = announceLength;
    b.contentType = "application/octet-stream";
    set(path, std::move(b));
}

// The whole length is announced at once and the bytes follow one per interval: 20 bytes at 50 ms
// take about a second.
void LoopbackServer::drip(const std::string& path, std::string body, std::chrono::milliseconds interval) {
    Behaviour b;
    b.kind = Kind::Drip;
    b.body = std::move(body);
    b.interval = interval;
    set(path, std::move(b));
}

std::string LoopbackServer::unreachableUrl(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set up on the first call and shared by later ones; both sockets stay open until stop(),
    // since closing either would free the queue.
    if (blackholeFd_ < 0) {
        // Backlog 0 holds one connection that is never accepted; later SYNs are dropped while the
        // queue is full, so the client's connect hangs until its own time-out.
        blackholeFd_ = listenOn(0, &blackholePort_);
        // This connect succeeds though nobody accepts, because the kernel completes the handshake
        // by itself; it takes the one place in the queue.
        blackholeFiller_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(blackholePort_);
        if (blackholeFiller_ < 0 ||
            ::connect(blackholeFiller_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("loopback server: cannot fill the unreachable port");
    }
    return "http://127.0.0.1:" + std::to_string(blackholePort_) + path;
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

size_t LoopbackServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count(log_.begin(), log_.end(), path));
}

void LoopbackServer::stop() {
    // Only the first caller does the work, so a test may stop the server itself and the
    // destructor's call then returns at once.
    if (stopping_.exchange(true)) return;
    char byte = 1;
    (void)!::write(wakeWrite_, &byte, 1);
    // The accept thread ends first, so no connection can be added after the list is taken below.
    acceptThread_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taken out under the lock but joined without it: a serving thread may still need the
        // mutex to log its request, and would otherwise never finish.
        connections.swap(connections_);
    }
    // The sockets and the pipe are closed only after these joins, because the threads poll them
    // until they return.
    for (auto& t : connections) t.join();
    ::close(listenFd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
    if (blackholeFiller_ >= 0) ::close(blackholeFiller_);
    if (blackholeFd_ >= 0) ::close(blackholeFd_);
}

void LoopbackServer::acceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the listening socket, so a stop wins over a connection that arrives at
        // the same moment.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        // Non-blocking, so that a thread waits only in poll(), where it also sees the wake pipe.
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        // Both counters rise before the thread exists, so its own decrement of `open_` cannot come
        // first.
        ++accepted_;
        ++open_;
        std::lock_guard<std::mutex> lock(mutex_);
        // A finished thread stays in the list until stop() joins it.
        connections_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
            --open_;
        });
    }
}

// Reads up to the blank line and yields the target. False when the client hangs up, stays silent
// for 10 s in one wait, sends over 64 KiB without a blank line or sends no two spaces, and when
// the server stops.
bool LoopbackServer::readRequest(int fd, std::string* target) {
    std::string data;
    char buf[4096];
    while (data.find("\r\n\r\n") == std::string::npos) {
        if (data.size() > 64 * 1024) return false;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, 10000) <= 0 || fds[1].revents) return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        data.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    size_t sp1 = data.find(' ');
    // "GET /a?b=1 HTTP/1.1" has its spaces at 3 and 10, so the target is the 6 characters from 4.
    // Without a first space the second counts as missing too.
    size_t sp2 = sp1 == std::string::npos ? sp1 : data.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) return false;
    *target = data.substr(sp1 + 1, sp2 - sp1 - 1);
    return true;
}

bool LoopbackServer::sendAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (fds[1].revents) return false;
        if (fds[0].revents & (POLLERR | POLLHUP)) return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error; the default signal
        // would end the whole test process. The call may take only part of the data, so the loop
        // goes on with the rest.
        ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// Throws away what arrives until the client closes, an error occurs or the server stops. The
// time-out applies to each wait and starts again after every read; -1 means no limit.
void LoopbackServer::waitForPeerClose(int fd, int timeoutMs) {
    char buf[1024];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        int r = ::poll(fds, 2, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || fds[1].revents) return;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
    }
}

void LoopbackServer::serve(int fd) {
    std::string target;
    if (!readRequest(fd, &target)) return;
    Behaviour b;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Logged before any answer, so a test can see that a stalled request has arrived.
        log_.push_back(target);
        auto it = paths_.find(target);
        if (it != paths_.end()) {
            // A copy, so the lock is free during slow answers and the test may change the path
            // meanwhile.
            b = it->second;
            known = true;
        }
    }
    // The kind keeps its default, as in route(), so an unknown target gets an ordinary answer.
    if (!known) b.body = "not found", b.status = 404;

    switch (b.kind) {
        case Kind::Route: {
            std::string length = std::to_string(b.body.size());
            if (!sendAll(fd, head(b.status, b.contentType, &length) + b.body)) return;
            break;
        }
        case Kind::Redirect: {
            std::string length = "0";
            if (!sendAll(fd, head(b.status, "", &length, "Location: " + b.location + "\r\n"))) return;
            break;
        }
        case Kind::Stall:
            waitForPeerClose(fd, -1);
            return;
        case Kind::Reset: {
            std::string length = std::to_string(b.body.size());
            // Announces the full length but sends only the first `cutAt` bytes, so a client can
            // tell that the body is incomplete.
            if (!sendAll(fd, head(b.status, b.contentType, &length)) || !sendAll(fd, b.body.data(), b.cutAt))
                return;
            // Let what was sent reach the client before the reset throws the send queue away.
            for (int i = 0; i < 200 && !stopping(); ++i) {
                int unsent = 0;
                // Zero means the client's side has acknowledged everything; the loop gives up
                // after about 200 ms.
                if (::ioctl(fd, SIOCOUTQ, &unsent) != 0 || unsent == 0) break;
                ::usleep(1000);
            }
            ::usleep(20000);
            // Lingering switched on with a time of zero makes close() reset the connection and not
            // end it in the normal way.
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            return;  // the close that follows sends the reset
        }
        case Kind::Huge: {
            std::string length = std::to_string(b.hugeBytes);
            if (!sendAll(fd, head(200, b.contentType, b.announceLength ? &length : nullptr))) return;
            std::string chunk(64 * 1024, 'h');
            for (uint64_t left = b.hugeBytes; left > 0;) {
                // The body is never held whole: 150000 bytes go out as 65536, 65536 and 18928.
                size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
                if (!sendAll(fd, chunk.data(), n)) return;
                left -= n;
            }
            break;
        }
        case Kind::Drip: {
            std::string length = std::to_string(b.body.size());
            if (!sendAll(fd, head(200, b.contentType, &length))) return;
            for (char c : b.body) {
                pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
                // This poll is also the interval timer: it returns 0 when the time is up and
                // nothing happened, and sooner when the client hangs up or the server stops.
                int r = ::poll(fds, 2, static_cast<int>(b.interval.count()));
                if (r < 0 && errno != EINTR) return;
                if (fds[1].revents) return;
                if (fds[0].revents) {  // the client hung up (or sent something unexpected)
                    char tmp[256];
                    // Unexpected bytes are read away, or the socket would stay readable and cut
                    // the following intervals short.
                    ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
                }
                if (!sendAll(fd, &c, 1)) return;
            }
            break;
        }
    }
    // A polite end: our side is done; give the client a moment to read and close its side.
    ::shutdown(fd, SHUT_WR);
    // Closing with unread input could reset the connection and lose the end of the answer, so the
    // input is drained first.
    waitForPeerClose(fd, 2000);
}

}  // namespace test
