// The loopback game-server fixture: one server thread polls the listener, the client and a wake
// pipe; commands run on the test thread and use the client descriptor under the mutex.
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

// Plays the server end of a TCP connection on one background thread while the test thread gives
// the commands. run() accepts clients and appends what they send to m_received; the waits sleep on
// m_changed until it reports news, or poll where there is no event. The descriptors and flags that
// both threads touch are shared under m_mutex. A command that changes what run() should watch
// writes to the wake pipe, so that the poll set is built again.
bool pollUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so it runs at least once even with a zero
    // time-out.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

LoopbackServer::LoopbackServer() {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname reads back the number for port().
    addr.sin_port = 0;
    ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listenFd, 16);
    socklen_t len = sizeof addr;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    if (::pipe2(m_wakePipe, O_CLOEXEC) != 0) m_wakePipe[0] = m_wakePipe[1] = -1;
    // Started last, because run() uses the listener and the wake pipe straight away.
    m_thread = std::thread(&LoopbackServer::run, this);
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // The thread may be in a poll without time-out, and the join would then hang without this
    // byte. Descriptors are closed only after the join, when run() can no longer use them.
    wake();
    m_thread.join();
    if (m_clientFd != -1) ::close(m_clientFd);
    if (m_listenFd != -1) ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

// The byte stays in the pipe until run() reads it, so a wake sent just before poll starts is not
// lost.
void LoopbackServer::wake() {
    char b = 1;
    ssize_t ignored = ::write(m_wakePipe[1], &b, 1);
    (void)ignored;
}

void LoopbackServer::run() {
    std::vector<uint8_t> chunk(65536);
    for (;;) {
        pollfd fds[3];
        int n = 0;
        int listenFd, clientFd;
        {
            // The state is copied under the lock and poll runs without it, so commands can get in
            // while the thread sleeps.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) return;
            if (m_stopListening && m_listenFd != -1) {
                ::close(m_listenFd);
                m_listenFd = -1;
            }
            listenFd = m_listenFd;
            // A socket at end of stream stays readable and would make poll return at once, over
            // and over. Only the watching stops: m_clientFd stays open for send().
            clientFd = m_clientClosed ? -1 : m_clientFd;
        }
        fds[n++] = {m_wakePipe[0], POLLIN, 0};
        if (listenFd != -1) fds[n++] = {listenFd, POLLIN, 0};
        if (clientFd != -1) fds[n++] = {clientFd, POLLIN, 0};
        // After an interrupted poll every revents is still 0, so the loop below does nothing and
        // the set is built again.
        if (::poll(fds, n, -1) < 0 && errno != EINTR) return;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == m_wakePipe[0]) {
                char drain[64];
                // Takes up to 64 wakes at once; any left over only make the next poll return
                // early.
                ssize_t ignored = ::read(m_wakePipe[0], drain, sizeof drain);
                (void)ignored;
            } else if (fds[i].fd == listenFd) {
                int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd == -1) continue;
                int on = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                std::lock_guard<std::mutex> lock(m_mutex);
                // A new connection replaces the current one. m_received is kept, so bytes of
                // successive clients follow each other until clearReceived().
                if (m_clientFd != -1) ::close(m_clientFd);
                m_clientFd = fd;
                m_clientClosed = false;
                ++m_clients;
                m_changed.notify_all();
            } else if (fds[i].fd == clientFd) {
                // Under the lock and only while it is still the client: a command may have
                // closed it (and the number been reused) since the poll.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_clientFd != clientFd || m_clientClosed) continue;
                ssize_t got = ::recv(clientFd, chunk.data(), chunk.size(), MSG_DONTWAIT);
                // These errors mean there is nothing to read now, not that the connection ended. A
                // result of 0 or any other error marks the client closed.
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
                if (got > 0) {
                    m_received.insert(m_received.end(), chunk.begin(), chunk.begin() + got);
                } else {
                    m_clientClosed = true;
                }
                m_changed.notify_all();
            }
        }
    }
}

bool LoopbackServer::waitForClients(int count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts connections since the start, including ones already ended, and returns at once when
    // the count was reached earlier.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_clients >= count; });
}

int LoopbackServer::clientCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clients;
}

bool LoopbackServer::send(const Bytes& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clientFd == -1) return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only part: if 4 of 10 bytes go, the next call sends 6 from offset 4.
        // Without MSG_NOSIGNAL, a closed peer would raise SIGPIPE and by default end the test
        // process.
        ssize_t n = ::send(m_clientFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

bool LoopbackServer::sendChunks(const std::vector<Bytes>& chunks,
                                const std::function<bool()>& betweenChunks) {
    for (const Bytes& chunk : chunks) {
        if (!send(chunk)) return false;
        if (betweenChunks && !betweenChunks()) return false;
    }
    return true;
}

bool LoopbackServer::sendQueueEmpty() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clientFd == -1) return true;
    int pending = 0;
    // SIOCOUTQ counts bytes not yet acknowledged, so 0 does not show that the client program has
    // read them. A failed query counts as empty.
    if (ioctl(m_clientFd, SIOCOUTQ, &pending) != 0) return true;
    return pending == 0;
}

bool LoopbackServer::waitSendQueueEmpty(int timeoutMs) {
    return pollUntil([this] { return sendQueueEmpty(); }, timeoutMs);
}

void LoopbackServer::closeClient() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clientFd == -1) return;
    ::shutdown(m_clientFd, SHUT_RDWR);
    ::close(m_clientFd);
    // With the number cleared under the lock, run() drops an event it had already polled for this
    // descriptor.
    m_clientFd = -1;
    m_clientClosed = true;
    wake();
}

void LoopbackServer::resetClient() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clientFd == -1) return;
    // Lingering switched on with a time of 0 makes close drop unsent data and send a reset instead
    // of a FIN.
    linger hard = {1, 0};
    setsockopt(m_clientFd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(m_clientFd);
    m_clientFd = -1;
    m_clientClosed = true;
    wake();
}

void LoopbackServer::stopListening() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only a request: closing the listener here could pull it from under a running poll or
        // accept.
        m_stopListening = true;
    }
    wake();
    // The listener is closed by the server thread; wait until it is.
    pollUntil([this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_listenFd == -1;
    });
}

LoopbackServer::Bytes LoopbackServer::received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool LoopbackServer::waitForReceived(size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.size() >= count; });
}

bool LoopbackServer::waitForClientClosed(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // closeClient() and resetClient() set this flag too, and accepting the next client clears it.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_clientClosed; });
}

void LoopbackServer::clearReceived() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
}
