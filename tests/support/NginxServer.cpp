// The nginx fixture: a configuration of its own written into a temporary folder, nginx run in the
// foreground as a single process (daemon off, master_process off) so that its pid is the server.
#include "support/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/ReadFile.h"

// Runs a private nginx as a child process and tears it down again. The constructor only makes the
// temporary folders; start() then picks a port, writes the configuration around it, spawns nginx
// and polls until a connection succeeds. m_pid is the state the start and stop paths share: it is
// above 0 from the spawn until the child has been reaped. m_error carries the reason for a failed
// attempt, and start() reads it to decide whether another port is worth trying.
extern char** environ;

namespace {
// A port nobody listens on right now (nginx binds it a moment later; start() retries on a clash).
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    // Port 0, left by the zeroed address, makes the kernel pick a free port, and getsockname reads
    // the choice back. The socket never listens and is closed before returning so that nginx can
    // bind the number. A failure at any step leaves 0, which startOnce() treats as an error.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    if (fd >= 0) ::close(fd);
    return port;
}

// Readiness probe: a completed connect means the listening socket is open. Nothing is sent, and
// the connection is closed at once.
bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

std::string findNginx() {
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"}) {
        if (::access(candidate, X_OK) == 0) return candidate;
    }
    return "nginx";
}

using testing_files::readFile;
}  // namespace

NginxServer::NginxServer(std::string extraServerConfig) : m_extra(std::move(extraServerConfig)) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the XXXXXX in place, hence the writable,
    // null-terminated copy in the buffer.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nginx-fixture-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) {
        // The trailing slash matters, because the other paths are made by plain concatenation onto
        // m_folder and m_docRoot.
        m_folder = std::string(buffer.data()) + "/";
        m_docRoot = m_folder + "www/";
        std::filesystem::create_directories(m_docRoot);
        std::filesystem::create_directories(m_folder + "tmp");
    } else {
        // m_folder stays empty here, which makes start() return false and keep this message.
        m_error = std::string("cannot create a temporary folder: ") + std::strerror(errno);
    }
}

// nginx has to be gone before its folder is removed, as it keeps its logs and temporary files
// there. The error_code overload keeps a failed removal from throwing out of the destructor.
NginxServer::~NginxServer() {
    stop();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

// The slash after the port is added here, so the path goes in without a leading one: "slow/a.bin"
// gives "/slow/a.bin".
std::string NginxServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

bool NginxServer::writeFile(const std::string& relativePath, const std::string& bytes) {
    const std::filesystem::path path = m_docRoot + relativePath;
    std::error_code error;
    // An error here is not looked at on its own: without the folder the stream below does not
    // open, and the result is false.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Needs m_port to be set already. It runs on each start attempt, so a changed slow rate reaches
// nginx only through a new start.
bool NginxServer::writeConfig() {
    const std::string& d = m_folder;
    std::ostringstream conf;
    // Logs, pid file and temporary paths all point into the fixture's folder, away from nginx's
    // built-in locations. The /slow/ and /gzip/ locations use alias, which drops the prefix:
    // /slow/a.bin reads www/a.bin, where root would look for www/slow/a.bin.
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << d << "nginx.pid;\nerror_log " << d << "error.log warn;\n"
         << "events { worker_connections 256; }\n"
         << "http {\n  access_log off;\n  default_type application/octet-stream;\n"
         << "  sendfile on;\n  keepalive_timeout 5;\n"
         << "  client_body_temp_path " << d << "tmp/body;\n  proxy_temp_path " << d << "tmp/proxy;\n"
         << "  fastcgi_temp_path " << d << "tmp/fastcgi;\n  uwsgi_temp_path " << d << "tmp/uwsgi;\n"
         << "  scgi_temp_path " << d << "tmp/scgi;\n"
         << "  server {\n    listen 127.0.0.1:" << m_port << ";\n    root " << m_docRoot << ";\n"
         << "    location /slow/ { alias " << m_docRoot << "; limit_rate " << m_slowRate << "; }\n"
         << "    location /gzip/ { alias " << m_docRoot << "; gzip on; gzip_min_length 1; gzip_types *; }\n"
         << "    location ~ ^/moved/(.*)$ { return 302 /$1; }\n"
         << "    location = /status/404 { return 404 \"status page 404\\n\"; }\n"
         << "    location = /status/500 { return 500 \"status page 500\\n\"; }\n"
         << "    location = /status/503 { return 503 \"status page 503\\n\"; }\n"
         << "    " << m_extra << "\n  }\n}\n";
    std::ofstream out(d + "nginx.conf", std::ios::trunc);
    out << conf.str();
    return static_cast<bool>(out);
}

bool NginxServer::start() {
    if (m_folder.empty()) return false;
    if (running()) return true;
    // Each attempt takes a new port, so only a port clash is worth repeating; any other error
    // would come back the same and ends the loop at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (startOnce()) return true;
        if (m_error.find("Address already in use") == std::string::npos) return false;
    }
    return false;
}

bool NginxServer::startOnce() {
    m_port = freePort();
    if (m_port == 0 || !writeConfig()) {
        m_error = "cannot choose a port or write the configuration";
        return false;
    }
    ::unlink((m_folder + "error.log").c_str());
    const std::string nginx = findNginx();
    const std::string conf = m_folder + "nginx.conf";
    const std::string errorLog = m_folder + "error.log";
    // The -e option sends messages from before the configuration is read to the same log, so
    // configuration errors end up in error() too.
    std::vector<std::string> args = {nginx, "-p", m_folder, "-c", conf, "-e", errorLog};
    std::vector<char*> argv;
    // argv borrows the strings' buffers, so args must not change or go away before the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, nginx.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        m_error = "cannot run " + nginx;
        return false;
    }
    // Stored before the wait, since the polling below and kill() work on m_pid.
    m_pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG returns 0 while the child runs and its pid once it has ended. That call also
        // reaps it, so m_pid must be cleared, or a later signal could hit an unrelated process
        // that got the same number.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // start() searches this text for the bind error. The old log was deleted before the
            // spawn, so a clash from an earlier attempt cannot be mistaken for a new one.
            m_error = "nginx exited: " + readFile(errorLog);
            return false;
        }
        if (accepts(m_port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_error = "nginx did not accept connections: " + readFile(errorLog);
    // Clears m_pid as well; otherwise running() would stay true and the next start() would report
    // success.
    kill();
    return false;
}

// Does nothing when no child is left, so it can be called repeatedly and after kill().
void NginxServer::stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill();
}

// SIGKILL cannot be caught, so the blocking waitpid ends soon and leaves no zombie. The :: prefix
// picks the system call over this method of the same name.
void NginxServer::kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}
