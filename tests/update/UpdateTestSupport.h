// Fixtures of the update suite: temporary folders, zip archives written with minizip (any entry
// name, stored or deflated), SHA-256 of files, an in-process cpp-httplib server for answers nginx
// will not give, and a relay in front of nginx that kills the connection after a chosen number of
// body bytes (a server dying mid-transfer at an exact offset).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ReadFile.h"

namespace httplib {
class Server;
}

namespace updatetest {

// A fresh folder below TMPDIR (or /tmp), removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Ends with "/".
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = true;
};
// Writes the archive; false on failure.
bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

using testing_files::readFile;
bool writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
// Hex SHA-256 of the bytes.
std::string sha256(const std::string& bytes);
// `size` bytes that do not compress (a fixed seed: the same bytes in every run).
std::string randomBytes(size_t size, uint32_t seed);

// cpp-httplib on an ephemeral loopback port, serving on its own thread; `setup` adds the routes
// before it starts. Handlers that stall wait on stalled() and are released on destruction.
class HttplibServer {
public:
    explicit HttplibServer(const std::function<void(httplib::Server&, HttplibServer&)>& setup);
    ~HttplibServer();
    int port() const { return m_port; }
    std::string url(const std::string& path) const;
    // For stalling handlers: blocks until the server is being destroyed (at most 60 s).
    void stall();

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_stopping = false;
};

// Relays each connection to 127.0.0.1:upstreamPort and ends it once `cutAfter` bytes of
// the response body have passed; -1 relays everything.
class CutProxy {
public:
    explicit CutProxy(int upstreamPort);
    ~CutProxy();
    int port() const { return m_port; }
    std::string url(const std::string& path) const;
    void cutAfter(int64_t bodyBytes) { m_cutAfter.store(bodyBytes); }

private:
    void run();
    void relay(int client);

    int m_upstreamPort;
    int m_listenFd = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<int64_t> m_cutAfter{-1};
    std::thread m_thread;
};

}  // namespace updatetest
