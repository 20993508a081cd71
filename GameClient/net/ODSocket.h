// A thin wrapper over the BSD socket calls: one descriptor, no state of its own. Copying it copies
// the descriptor (the copy does not own anything).
#pragma once

#include <cstdint>

class ODSocket {
public:
    explicit ODSocket(int fd = -1);

    // Kept for the callers' start/stop protocol; nothing to do on POSIX. Both return 0.
    static int Init();
    static int Clean();

    // Opens a socket(af, type, protocol) into this wrapper; true when a descriptor was made.
    bool Create(int af, int type, int protocol = 0);
    // Connects to an IPv4 `host` (dotted address or a name, looked up) and `port`; blocking.
    bool Connect(const char* host, unsigned short port);
    // SO_REUSEADDR, then bind to any address and `port`.
    bool Bind(unsigned short port);
    bool Listen(int backlog = 5);
    // Accepts a connection into `peer`; copies the peer's dotted address into `ip` (16 bytes)
    // when `ip` is not null.
    bool Accept(ODSocket& peer, char* ip);
    // Sends all `len` bytes (several send calls when needed); `len`, or -1 when a call fails or
    // sends nothing. Never raises SIGPIPE.
    int Send(const char* buf, int len, int flags = 0);
    // One recv call (retried only when interrupted by a signal): what recv returned.
    int Recv(char* buf, int len, int flags = 0);
    // Shuts both directions down; the descriptor stays open (see CloseDescriptor).
    int Close();
    // Releases the descriptor itself and forgets it.
    void CloseDescriptor();
    // The last error number of this thread.
    static int GetError();
    // Looks `domain` up and writes its first IPv4 address as "%u.%u.%u.%u" into `ip` (16 bytes).
    static bool DnsParse(const char* domain, char* ip);

    operator int() const { return m_sock; }
    ODSocket& operator=(int fd) {
        m_sock = fd;
        return *this;
    }

private:
    int32_t m_sock;
};
