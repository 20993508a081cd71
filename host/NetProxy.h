// A TCP proxy that puts network conditions between the client and a game server: a fixed delay
// with random jitter, a bandwidth limit, a cut after some bytes or some seconds, a server that stops
// answering (its bytes no longer reach the client) and a server that is down (new connections are
// refused). Conditions can change while it runs (the window's keys). Bytes pass unchanged, garbage
// included: judging them is the client's job. One thread; every connection is independent.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct NetConditions {
    int delayMs = 0;              // added to every chunk, each direction
    int jitterMs = 0;             // plus a random 0..jitterMs (order is kept)
    long long bandwidth = 0;      // bytes per second and direction; 0 = unlimited
    long long cutAfterBytes = 0;  // a connection is cut after this many bytes (both ways); 0 = never
    double cutAtSeconds = 0;      // a connection is cut this long after it opened; 0 = never
    double stallAtSeconds = -1;   // the server stops answering this long after opening; < 0 = never

    // "delay=100,jitter=20,bandwidth=4000,cut-after=500,cut-at=3,stall-at=2"; false with a reason.
    static bool parse(const std::string& text, NetConditions* out, std::string* error);
};

class NetProxy {
public:
    using Logger = std::function<void(const std::string&)>;

    NetProxy() = default;
    ~NetProxy();
    NetProxy(const NetProxy&) = delete;
    NetProxy& operator=(const NetProxy&) = delete;

    // Listens on 127.0.0.1:`listenPort` (0: an ephemeral port, see port()) and forwards every
    // connection to targetHost:targetPort. False with a reason.
    bool start(int listenPort, const std::string& targetHost, int targetPort, const NetConditions& conditions,
               Logger logger, std::string* error);
    void stop();
    int port() const { return m_port; }

    // Live controls, any thread.
    void cutNow();                  // cuts every open connection
    void setStalled(bool stalled);  // the server stops (or resumes) answering
    bool stalled() const { return m_stalled.load(); }
    void setRefusing(bool refusing);  // the server is down: new connections are refused
    bool refusing() const { return m_refusing.load(); }
    void setDelay(int delayMs);
    int delay() const;

    int cutCount() const { return m_cuts.load(); }

private:
    void run();
    void wake();
    bool openListener(int port, std::string* error);
    void log(const std::string& line);

    int m_listenFd = -1;
    int m_port = 0;
    int m_wakePipe[2] = {-1, -1};
    std::string m_targetHost;
    int m_targetPort = 0;
    mutable std::mutex m_mutex;  // guards m_conditions
    NetConditions m_conditions;
    Logger m_logger;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<int> m_cutRequests{0};
    std::atomic<int> m_cuts{0};
};
