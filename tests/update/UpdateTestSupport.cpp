// Fixtures of the update suite.
#include "UpdateTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace updatetest {

// mkdtemp overwrites the X characters in place, so the pattern goes into a writable buffer with
// its own terminating zero. m_path ends in a slash, and stays empty when no folder could be made,
// which the destructor checks before deleting anything.
TempFolder::TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/update-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) m_path = std::string(buffer.data()) + "/";
}

TempFolder::~TempFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        // Method 0 stores the data as it is, so a test can find an entry's bytes in the finished
        // archive and damage them.
        const int method = e.deflate ? Z_DEFLATED : 0;
        const int level = e.deflate ? 1 : 0;
        ok = ok && zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                         level, e.data.size() >= 0xffffffffu) == ZIP_OK;
        // An empty entry has nothing to write; it is opened and closed only.
        ok = ok && (e.data.empty() ||
                    zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose comes before ok in the condition, so the handle is released even when an earlier
    // entry failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool exists(const std::string& path) {
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string sha256(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

// The same size and seed give the same bytes on every run, so a failure can be repeated.
std::string randomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (size_t i = 0; i < size; i += 4) {
        uint32_t word = random();
        // The last copy may be shorter than a word: for size 10 the final step is at i = 8 and
        // takes 2 bytes.
        std::memcpy(&out[i], &word, std::min<size_t>(4, size - i));
    }
    return out;
}

HttplibServer::HttplibServer(const std::function<void(httplib::Server&, HttplibServer&)>& setup)
    : m_server(std::make_unique<httplib::Server>()) {
    // Handlers are registered before the listening thread starts. They get this object so that
    // they can call stall(); m_port is not set yet at this point.
    setup(*m_server, *this);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is a no-op until the listen loop runs, so a server destroyed before its thread got
    // going would be joined forever: wait for the loop (a loaded machine may start it late).
    while (m_port > 0 && !m_server->is_running()) std::this_thread::yield();
}

HttplibServer::~HttplibServer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so a handler in stall() cannot miss the wake-up between testing the
        // flag and going to sleep.
        m_stopping = true;
    }
    // Stalled handlers are released before the join, which would otherwise wait for them until
    // their timeout.
    m_released.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string HttplibServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

void HttplibServer::stall() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate ignores spurious wake-ups and returns at once if the server is already
    // stopping; the limit bounds a handler that nobody releases.
    m_released.wait_for(lock, std::chrono::seconds(60), [this] { return m_stopping; });
}

CutProxy::CutProxy(int upstreamPort) : m_upstreamPort(upstreamPort) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks a free one; getsockname reads it back below.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listenFd, 8);
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    if (::pipe2(m_wake, O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
    m_thread = std::thread([this] { run(); });
}

CutProxy::~CutProxy() {
    // The byte is never read, so the pipe stays readable: it ends a relay in progress and then the
    // accept loop too.
    if (m_wake[1] >= 0) (void)!::write(m_wake[1], "x", 1);
    if (m_thread.joinable()) m_thread.join();
    // The descriptors are closed only after the join, because the thread polls them until it
    // returns.
    for (int fd : {m_listenFd, m_wake[0], m_wake[1]}) {
        if (fd >= 0) ::close(fd);
    }
}

std::string CutProxy::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

void CutProxy::run() {
    while (true) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Runs on the accepting thread, so connections are served one at a time and further
        // clients wait in the listen queue.
        relay(client);
    }
}

void CutProxy::relay(int client) {
    int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(m_upstreamPort));
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(upstream);
        ::close(client);
        return;
    }
    // Read once per connection: a new limit applies from the next connection on. A negative value
    // means no cut.
    const int64_t cut = m_cutAfter.load();
    int64_t bodySent = 0;
    bool inBody = false;
    std::string head;  // response bytes until the end of its headers
    std::vector<char> buffer(64 * 1024);
    bool killed = false;
    while (!killed) {
        pollfd fds[3] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) continue;
        if (fds[2].revents) break;
        if (fds[0].revents) {
            ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            // MSG_NOSIGNAL turns a write to a closed peer into an error return; a SIGPIPE would by
            // default end the whole test process.
            if (::send(upstream, buffer.data(), static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
        }
        if (fds[1].revents) {
            ssize_t n = ::recv(upstream, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            size_t offset = 0;
            size_t length = static_cast<size_t>(n);
            if (!inBody) {
                // Collected across chunks because the blank line that ends the headers may be
                // split between two reads.
                head.append(buffer.data(), length);
                size_t end = head.find("\r\n\r\n");
                if (end == std::string::npos) {
                    if (::send(client, buffer.data(), length, MSG_NOSIGNAL) != n) break;
                    continue;
                }
                // The bytes of this chunk up to the body's start pass whole.
                const size_t headerBytesHere = end + 4 - (head.size() - length);
                if (::send(client, buffer.data(), headerBytesHere, MSG_NOSIGNAL) < 0) break;
                offset = headerBytesHere;
                inBody = true;
            }
            size_t pass = length - offset;
            // Only bytes after the headers count towards the limit. With cut 1000, 900 sent and
            // 300 waiting, 100 more pass and the connection ends. A cut of 0 ends it right after
            // the headers.
            if (cut >= 0 && bodySent + static_cast<int64_t>(pass) >= cut) {
                pass = static_cast<size_t>(cut - bodySent);
                killed = true;
            }
            size_t sent = 0;
            // send may accept fewer bytes than asked, so it repeats until the allowed part is out.
            while (sent < pass) {
                ssize_t s = ::send(client, buffer.data() + offset + sent, pass - sent, MSG_NOSIGNAL);
                if (s <= 0) break;
                sent += static_cast<size_t>(s);
            }
            bodySent += static_cast<int64_t>(sent);
        }
    }
    // A killed server's kernel ends its connections with a FIN: every byte sent arrives, then the
    // stream ends short of the announced length.
    ::close(upstream);
    ::close(client);
}

}  // namespace updatetest
