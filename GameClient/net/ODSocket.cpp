// POSIX implementation of the socket wrapper. Name lookups use getaddrinfo (reentrant) restricted
// to IPv4, which answers like the classic host lookup for names and dotted addresses.
#include "GameClient/net/ODSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef MSG_NOSIGNAL
// Wraps one descriptor, m_sock, around the POSIX socket calls, with -1 meaning no socket. A client
// goes through Create, Connect, then Send and Recv; a listener through Create, Bind, Listen and
// Accept, which puts the new descriptor into another wrapper. Ending takes two steps: Close stops
// the traffic, CloseDescriptor gives the descriptor back.
#define MSG_NOSIGNAL 0
#endif

namespace {
// First IPv4 address of `name`; false when the lookup finds none.
bool lookupIpv4(const char* name, in_addr* out) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return false;
    *out = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
    freeaddrinfo(result);
    return true;
}
}  // namespace

ODSocket::ODSocket(int fd) : m_sock(fd) {}

int ODSocket::Init() {
    return 0;
}

int ODSocket::Clean() {
    return 0;
}

bool ODSocket::Create(int af, int type, int protocol) {
    m_sock = ::socket(af, type, protocol);
    return m_sock != -1;
}

bool ODSocket::Connect(const char* host, unsigned short port) {
    if (!host || m_sock == -1) return false;
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = inet_addr(host);
    in_addr found;
    // A successful lookup replaces the inet_addr result, which stays only for an empty host or a
    // failed lookup.
    if (host[0] && lookupIpv4(host, &found)) addr.sin_addr = found;
    addr.sin_port = htons(port);
    int rc;
    do {
        rc = ::connect(m_sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (rc == -1 && errno == EINTR);
    return rc != -1;
}

bool ODSocket::Bind(unsigned short port) {
    int on = 1;
    // Must precede bind: it lets a restarted listener take a port whose old connections are still
    // in TIME_WAIT.
    if (setsockopt(m_sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) return false;
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    return ::bind(m_sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != -1;
}

bool ODSocket::Listen(int backlog) {
    return ::listen(m_sock, backlog) != -1;
}

bool ODSocket::Accept(ODSocket& peer, char* ip) {
    sockaddr_in addr;
    socklen_t len = sizeof addr;
    int fd = ::accept(m_sock, reinterpret_cast<sockaddr*>(&addr), &len);
    if (fd == -1) return false;
    peer = fd;
    // The caller's buffer needs INET_ADDRSTRLEN (16) bytes.
    if (ip) inet_ntop(AF_INET, &addr.sin_addr, ip, INET_ADDRSTRLEN);
    return true;
}

int ODSocket::Send(const char* buf, int len, int flags) {
    if (!buf || len < 0) return -1;
    int sent = 0;
    while (sent < len) {
        // The kernel may take only part: if 6 of 10 bytes go out, the next pass sends 4 from buf +
        // 6. MSG_NOSIGNAL turns a broken connection into an error instead of SIGPIPE, which by
        // default ends the process.
        ssize_t n = ::send(m_sock, buf + sent, len - sent, flags | MSG_NOSIGNAL);
        if (n == -1 && errno == EINTR) continue;
        if (n <= 0) return -1;
        sent += static_cast<int>(n);
    }
    return len;
}

int ODSocket::Recv(char* buf, int len, int flags) {
    ssize_t n;
    do {
        // May deliver fewer than len bytes; 0 means the peer has finished sending, -1 an error.
        n = ::recv(m_sock, buf, len, flags);
    } while (n == -1 && errno == EINTR);
    return static_cast<int>(n);
}

int ODSocket::Close() {
    // Keeps the descriptor open, so a thread still in Recv wakes up without its number being
    // reused for another file meanwhile.
    return ::shutdown(m_sock, SHUT_RDWR);
}

void ODSocket::CloseDescriptor() {
    if (m_sock != -1) ::close(m_sock);
    // Makes a second call do nothing.
    m_sock = -1;
}

int ODSocket::GetError() {
    return errno;
}

bool ODSocket::DnsParse(const char* domain, char* ip) {
    if (!domain || !ip) return false;
    in_addr found;
    if (!lookupIpv4(domain, &found)) return false;
    // s_addr is in network order, so its bytes in memory already follow the dotted order; the
    // longest text, 15 characters plus the zero, fills the 16 bytes ip must offer.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&found.s_addr);
    std::snprintf(ip, 16, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return true;
}
