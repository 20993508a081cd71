// The network-conditions proxy (see NetProxy.h). Each connection pair keeps, per direction, a
// queue of chunks with the time each may leave (arrival + delay + jitter, never before the one
// ahead of it) and, with a bandwidth limit, the time the link is free again. Sockets are
// non-blocking: a peer that stops reading holds up only its own queue.
#include "NetProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Relays TCP connections through timed queues on one thread. NetProxy::start() opens the listener
// and the wake pipe and starts run(), which repeats the same pass: apply the controls, send the
// chunks that are due, poll, accept, then read new bytes into the queues. Other threads reach the
// loop only through atomics, the conditions under the mutex, and wake(), which ends the poll
// early. A connection ends by being marked cut; its entry is removed on the next pass. stop()
// joins the thread before it closes the descriptors the loop uses.
struct Chunk {
    Clock::time_point due;
    std::string bytes;
    size_t sent = 0;
};

struct Direction {
    std::deque<Chunk> queue;
    // Due time of the newest chunk queued so far; the next one may not be due earlier, which keeps
    // the stream in order whatever the jitter.
    Clock::time_point lastDue;
    Clock::time_point linkFree;
};

struct Pair {
    int client = -1;
    int server = -1;
    Clock::time_point opened;
    // Bytes sent on in both directions together; cut-after is measured against this sum.
    long long forwarded = 0;
    Direction up;    // client to server
    Direction down;  // server to client
    bool cut = false;
};

// Resets the variable to -1, so closing twice does nothing and cannot hit a descriptor number that
// has since been reused.
void closeFd(int* fd) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
}

void setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Uses the first IPv4 address found and connects in blocking mode; run() makes the socket
// non-blocking afterwards. Returns -1 on failure.
int connectTo(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // closeFd also sets fd to -1, so the return below reports the failure.
    if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) closeFd(&fd);
    freeaddrinfo(found);
    return fd;
}

// The whole text has to be a number: "1e3" gives 1000, "10ms" is refused. The upper bound keeps
// the later casts to long long in range, and NaN fails the comparisons.
bool parseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && *out >= 0 && *out < 1e12;
}

}  // namespace

// Sets only the fields named in the text, so the others keep what *out held. A repeated name takes
// its last value. After an error, the items before the bad one have already been stored.
bool NetConditions::parse(const std::string& text, NetConditions* out, std::string* error) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(at, end - at);
        // After the last item this is one past the size, which ends the loop.
        at = end + 1;
        if (item.empty()) continue;
        size_t eq = item.find('=');
        std::string key = item.substr(0, eq);
        double value = 0;
        // The missing "=" is tested first, because eq + 1 is only a valid position when one was
        // found.
        if (eq == std::string::npos || !parseNumber(item.substr(eq + 1), &value)) {
            *error = "network condition \"" + item + "\" is not NAME=NUMBER (a number of 0 or more)";
            return false;
        }
        if (key == "delay") {
            // The cap of 600000 ms keeps the cast within int, and also the later sum of delay and
            // jitter.
            out->delayMs = static_cast<int>(std::min(value, 600000.0));
        } else if (key == "jitter") {
            out->jitterMs = static_cast<int>(std::min(value, 600000.0));
        } else if (key == "bandwidth") {
            // Fractions are dropped, so 0.5 becomes 0, which means unlimited.
            out->bandwidth = static_cast<long long>(value);
        } else if (key == "cut-after") {
            out->cutAfterBytes = static_cast<long long>(value);
        } else if (key == "cut-at") {
            out->cutAtSeconds = value;
        } else if (key == "stall-at") {
            // Here 0 means stalled from the moment of opening, unlike cut-at, where 0 means never.
            out->stallAtSeconds = value;
        } else {
            *error = "unknown network condition \"" + key +
                     "\" (delay, jitter, bandwidth, cut-after, cut-at, stall-at)";
            return false;
        }
    }
    return true;
}

// A std::thread that is still joinable when destroyed ends the process, so the thread is joined
// here.
NetProxy::~NetProxy() {
    stop();
}

// Called by start() on the caller's thread and by run() on the proxy's, so the logger has to cope
// with both.
void NetProxy::log(const std::string& line) {
    if (m_logger) m_logger(line);
}

// Used by start() and again by run() when refusing ends. On failure m_listenFd is -1 and *error
// holds the reason.
bool NetProxy::openListener(int port, std::string* error) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listenFd < 0) return *error = std::string("socket: ") + std::strerror(errno), false;
    int one = 1;
    // Lets the port be bound again while old connections on it are still in TIME_WAIT, which
    // matters when the listener is reopened after a refusal.
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 8) != 0) {
        *error = "port " + std::to_string(port) + ": " + std::strerror(errno);
        closeFd(&m_listenFd);
        return false;
    }
    if (port == 0) {
        socklen_t length = sizeof address;
        getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);  // before the thread starts: only start() passes 0
    }
    return true;
}

bool NetProxy::start(int listenPort, const std::string& targetHost, int targetPort,
                     const NetConditions& conditions, Logger logger, std::string* error) {
    // A running proxy is ended first, so no thread reads the members while they are replaced
    // below.
    stop();
    if (listenPort < 0 || listenPort > 65535 || targetPort < 1 || targetPort > 65535) {
        *error = "proxy ports must be 1-65535";
        return false;
    }
    m_port = listenPort;
    m_targetHost = targetHost;
    m_targetPort = targetPort;
    m_conditions = conditions;
    m_logger = std::move(logger);
    if (!openListener(listenPort, error)) return false;
    if (pipe(m_wakePipe) != 0) {
        closeFd(&m_listenFd);
        return *error = "pipe failed", false;
    }
    // stop() leaves this flag true; without the reset a restarted thread would leave its loop at
    // once.
    m_stopping = false;
    m_thread = std::thread(&NetProxy::run, this);
    log("proxy on 127.0.0.1:" + std::to_string(m_port) + " to " + targetHost + ":" +
        std::to_string(targetPort));
    return true;
}

// May be called repeatedly or without a start: the join is skipped and closeFd ignores -1. The
// flag is set before wake(), so the woken thread sees it.
void NetProxy::stop() {
    if (m_thread.joinable()) {
        m_stopping = true;
        wake();
        m_thread.join();
    }
    closeFd(&m_listenFd);
    closeFd(&m_wakePipe[0]);
    closeFd(&m_wakePipe[1]);
}

// One byte in the pipe makes poll() return. Without it a control could wait for the poll timeout,
// which is about a second when nothing else is due.
void NetProxy::wake() {
    if (m_wakePipe[1] >= 0) {
        char c = 1;
        ssize_t n = ::write(m_wakePipe[1], &c, 1);
        (void)n;
    }
}

void NetProxy::cutNow() {
    ++m_cutRequests;
    wake();
}

void NetProxy::setStalled(bool stalled) {
    m_stalled = stalled;
    wake();
}

void NetProxy::setRefusing(bool refusing) {
    m_refusing = refusing;
    wake();
}

// Chunks already queued keep their due time; the new delay counts for bytes read after run() next
// copies the conditions. Negative values become 0.
void NetProxy::setDelay(int delayMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_conditions.delayMs = std::max(0, delayMs);
}

int NetProxy::delay() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_conditions.delayMs;
}

// Runs on the proxy's thread and alone owns the pairs, so they need no lock.
void NetProxy::run() {
    std::vector<std::unique_ptr<Pair>> pairs;
    // The fixed seed gives the same sequence of jitter draws on each start.
    std::mt19937 random(12345);
    // Requests made before the thread got here are taken as already served.
    int cutsSeen = m_cutRequests.load();
    bool listening = true;
    char buffer[16384];
    auto cut = [&](Pair& pair, const std::string& why) {
        // Cutting twice is harmless. The pair is only marked here because callers are still
        // iterating over the list, and an ordinary close by either peer comes through here too, so
        // cutCount() includes those.
        if (pair.cut) return;
        pair.cut = true;
        closeFd(&pair.client);
        closeFd(&pair.server);
        ++m_cuts;
        log("proxy: connection cut (" + why + ")");
    };
    while (!m_stopping.load()) {
        NetConditions conditions;
        {
            // One copy serves the whole pass, so the lock is not held during socket calls and the
            // values cannot change halfway.
            std::lock_guard<std::mutex> lock(m_mutex);
            conditions = m_conditions;
        }
        // The server going down closes the listening socket, so connects are refused, not queued.
        if (m_refusing.load() && listening) {
            closeFd(&m_listenFd);
            listening = false;
            log("proxy: the server is down (connections refused)");
        } else if (!m_refusing.load() && !listening) {
            std::string error;
            // m_port holds the real port even when start() was given 0, so clients find the server
            // where it was. After a failure, listening stays false and the next pass tries again.
            listening = openListener(m_port, &error);
            log(listening ? "proxy: the server is up again" : "proxy: cannot listen again: " + error);
        }
        Clock::time_point now = Clock::now();
        int requests = m_cutRequests.load();
        if (requests != cutsSeen) {
            // Comparing counters means that several requests since the last pass cause one round
            // of cuts.
            cutsSeen = requests;
            for (auto& pair : pairs) cut(*pair, "by hand");
        }
        // Send what is due; find the next time something will be.
        Clock::time_point next = now + std::chrono::seconds(1);
        for (auto& pair : pairs) {
            if (pair->cut) continue;
            double age = std::chrono::duration<double>(now - pair->opened).count();
            if (conditions.cutAtSeconds > 0 && age >= conditions.cutAtSeconds) {
                cut(*pair, "at " + std::to_string(conditions.cutAtSeconds) + " s");
                continue;
            }
            // The deadline goes into the wake-up time so that an idle connection is cut on time
            // too.
            if (conditions.cutAtSeconds > 0)
                next = std::min(next,
                                pair->opened + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(conditions.cutAtSeconds)));
            for (int way = 0; way < 2 && !pair->cut; ++way) {
                Direction& d = way == 0 ? pair->up : pair->down;
                int to = way == 0 ? pair->server : pair->client;
                while (!d.queue.empty() && !pair->cut) {
                    Chunk& chunk = d.queue.front();
                    if (chunk.due > now) {
                        // Due times never decrease along the queue, so nothing behind this chunk
                        // can leave yet.
                        next = std::min(next, chunk.due);
                        break;
                    }
                    if (conditions.bandwidth > 0 && d.linkFree > now) {
                        next = std::min(next, d.linkFree);
                        break;
                    }
                    size_t piece = chunk.bytes.size() - chunk.sent;
                    // A limited link sends at most a twentieth of a second's worth at once: with
                    // 4000 bytes a second, pieces of 200. The minimum of 1 keeps very low limits
                    // moving.
                    if (conditions.bandwidth > 0)
                        piece = std::min<size_t>(piece, std::max<long long>(1, conditions.bandwidth / 20));
                    // Shortens the piece to what the allowance still holds: with cut-after=500 and
                    // 450 forwarded, at most 50 bytes go out, and the cut below falls at exactly
                    // 500.
                    if (conditions.cutAfterBytes > 0)
                        piece = std::min<size_t>(piece, conditions.cutAfterBytes - pair->forwarded);
                    ssize_t n = piece ? ::send(to, chunk.bytes.data() + chunk.sent, piece,
                                               MSG_NOSIGNAL | MSG_DONTWAIT)
                                      : 0;
                    // The peer's buffer is full. The chunk stays at the front and POLLOUT reports
                    // when there is room.
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    if (n < 0) {
                        cut(*pair, std::string("send: ") + std::strerror(errno));
                        break;
                    }
                    chunk.sent += static_cast<size_t>(n);
                    pair->forwarded += n;
                    // The link is busy for as long as the sent bytes take: 200 bytes at 4000 a
                    // second push linkFree 50 ms ahead, which ends this loop until then.
                    if (conditions.bandwidth > 0)
                        d.linkFree =
                            std::max(d.linkFree, now) +
                            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                static_cast<double>(n) / static_cast<double>(conditions.bandwidth)));
                    if (chunk.sent == chunk.bytes.size()) d.queue.pop_front();
                    if (conditions.cutAfterBytes > 0 && pair->forwarded >= conditions.cutAfterBytes)
                        cut(*pair, "after " + std::to_string(pair->forwarded) + " bytes");
                }
            }
        }
        // Cut pairs go before the poll list is built, so that list holds open sockets only and its
        // order matches pairs.
        pairs.erase(
            std::remove_if(pairs.begin(), pairs.end(), [](const std::unique_ptr<Pair>& p) { return p->cut; }),
            pairs.end());

        std::vector<pollfd> fds;
        fds.push_back({m_wakePipe[0], POLLIN, 0});
        if (listening) fds.push_back({m_listenFd, POLLIN, 0});
        // 2 with the listener in the list, 1 without it.
        size_t firstPair = fds.size();
        for (auto& pair : pairs) {
            // POLLOUT is asked for only with bytes waiting for that side; the client receives the
            // down queue, the server the up queue.
            short clientEvents = POLLIN | (pair->down.queue.empty() ? 0 : POLLOUT);
            short serverEvents = POLLIN | (pair->up.queue.empty() ? 0 : POLLOUT);
            fds.push_back({pair->client, clientEvents, 0});
            fds.push_back({pair->server, serverEvents, 0});
        }
        // The cast drops fractions of a millisecond, so 1 is added: 2.7 ms waits 3, not 2. The
        // result is held at 0 or more because poll() takes a negative timeout as endless.
        int timeout = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1);
        if (::poll(fds.data(), fds.size(), std::max(0, timeout)) < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            // Bytes beyond 64 stay in the pipe and merely cause another pass; their number has no
            // meaning.
            ssize_t n = ::read(m_wakePipe[0], drain, sizeof drain);
            (void)n;
        }
        const size_t polled = pairs.size();  // pairs accepted below were not polled yet
        if (listening && (fds[1].revents & POLLIN)) {
            int client = ::accept(m_listenFd, nullptr, nullptr);
            if (client >= 0) {
                int server = connectTo(m_targetHost, m_targetPort);
                if (server < 0) {
                    log("proxy: the server at " + m_targetHost + ":" + std::to_string(m_targetPort) +
                        " cannot be reached; the client's connection is closed");
                    ::close(client);
                } else {
                    setNonBlocking(client);
                    setNonBlocking(server);
                    auto pair = std::make_unique<Pair>();
                    pair->client = client;
                    pair->server = server;
                    // Both directions start with the opening time as their last due time, so the
                    // first chunk is held back by its own delay alone.
                    pair->opened = pair->up.lastDue = pair->down.lastDue = Clock::now();
                    pairs.push_back(std::move(pair));
                }
            }
        }
        now = Clock::now();
        for (size_t i = 0; i < polled; ++i) {
            Pair& pair = *pairs[i];
            for (int way = 0; way < 2 && !pair.cut; ++way) {
                // Each pair has two entries, client then server: with the listener present, the
                // server of pair 1 is at 2 + 2 + 1 = 5.
                const pollfd& from = fds[firstPair + 2 * i + way];
                if (!(from.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t n = ::recv(from.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                if (n <= 0) {
                    cut(pair, way == 0 ? "the client closed" : "the server closed");
                    break;
                }
                double age = std::chrono::duration<double>(now - pair.opened).count();
                bool stalled =
                    m_stalled.load() || (conditions.stallAtSeconds >= 0 && age >= conditions.stallAtSeconds);
                // The check comes after recv(), so a stalled server's bytes are read and dropped
                // and its closing is still noticed. Chunks queued earlier are still delivered.
                if (way == 1 && stalled) continue;  // the server's answers are lost
                Direction& d = way == 0 ? pair.up : pair.down;
                int jitter = conditions.jitterMs > 0
                                 ? std::uniform_int_distribution<int>(0, conditions.jitterMs)(random)
                                 : 0;
                Chunk chunk;
                // With a delay of 100, a chunk read at 0 ms with jitter 20 is due at 120; one read
                // at 5 ms with jitter 0 would be due at 105 and is moved to 120.
                chunk.due = std::max(d.lastDue, now + std::chrono::milliseconds(conditions.delayMs + jitter));
                d.lastDue = chunk.due;
                chunk.bytes.assign(buffer, static_cast<size_t>(n));
                d.queue.push_back(std::move(chunk));
            }
        }
    }
    // Pair has no destructor that closes its sockets, so those still open when the loop ends are
    // closed here.
    for (auto& pair : pairs) {
        closeFd(&pair->client);
        closeFd(&pair->server);
    }
}
