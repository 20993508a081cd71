// A scriptable game server on 127.0.0.1 for tests: accepts one client at a time, records every
// byte it receives, and on command sends bytes (whole or in separate chunks), closes, resets the
// connection, or stops listening. Every wait is bounded and wakes on the event itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    using Bytes = std::vector<uint8_t>;

    // Listens on an ephemeral loopback port.
    LoopbackServer();
    // Closes every socket and joins the server thread.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    // Waits until `count` clients have connected since the start; false on time-out.
    bool waitForClients(int count, int timeoutMs = 5000);
    // Number of clients accepted so far.
    int clientCount();

    // Sends `bytes` to the current client in one send call; false without a client or on error.
    bool send(const Bytes& bytes);
    // Sends each chunk with its own send call; after each one, `betweenChunks` (when set) is
    // called and must return true to go on (tests use it to wait until the client read it).
    bool sendChunks(const std::vector<Bytes>& chunks, const std::function<bool()>& betweenChunks = {});
    // True when every byte sent has been taken by the client's kernel (acknowledged).
    bool sendQueueEmpty();
    // Waits until sendQueueEmpty(); false on time-out.
    bool waitSendQueueEmpty(int timeoutMs = 5000);

    // Ends the current connection normally (FIN).
    void closeClient();
    // Ends the current connection with a reset (RST).
    void resetClient();
    // Stops accepting: later connects are refused.
    void stopListening();

    // Every byte received from the clients so far, in order.
    Bytes received();
    // Waits until at least `count` bytes have been received; false on time-out.
    bool waitForReceived(size_t count, int timeoutMs = 5000);
    // Waits until the current client has closed its side (end of stream seen); false on time-out.
    bool waitForClientClosed(int timeoutMs = 5000);
    void clearReceived();

private:
    void run();
    void wake();

    int m_listenFd = -1;
    int m_port = 0;
    int m_wakePipe[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_clientFd = -1;
    int m_clients = 0;
    bool m_clientClosed = false;
    bool m_stopping = false;
    bool m_stopListening = false;
    Bytes m_received;
};

// Polls `condition` until it holds or `timeoutMs` passes (yielding between tries); false on
// time-out. For states another thread reaches that have no event to wait on. The default guard is
// generous: it only bounds a wait that fails, and a loaded machine must not trip it.
bool pollUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
