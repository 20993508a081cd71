// A real nginx on 127.0.0.1 for tests, benchmarks and the demo, as a studio's update server or CDN
// would serve version files, archives and the application package. Everything it needs lives in
// its own temporary folder: configuration, document root ("www"), logs and temporary folders; the
// port is a free one chosen at start. Besides plain files (with ranges) it serves:
//   /slow/<path>      the file <path> at about 64 KB/s (nginx's limit_rate; set it with slowRate),
//   /status/<code>    an error page with that status (404, 500, 503),
//   /moved/<path>     a 302 redirect to /<path>,
//   /gzip/<path>      the file <path> gzip-compressed for clients that accept it.
// Stopped and its folder removed on destruction. Needs no test framework (the benchmarks use it).
#pragma once

#include <sys/types.h>

#include <string>

class NginxServer {
public:
    // `extraServerConfig` is added inside the server block (more locations).
    explicit NginxServer(std::string extraServerConfig = "");
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // Starts nginx and waits until it accepts connections. False, with error() telling why, when
    // it cannot be started.
    bool start();
    // Ends nginx (SIGTERM, then SIGKILL when it does not leave within 3 s) and waits for it.
    void stop();
    // Kills nginx at once (SIGKILL), as a crashed server.
    void kill();
    bool running() const { return m_pid > 0; }

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/" + path.
    std::string url(const std::string& path) const;
    // The document root (ends with "/") and the server's own folder.
    const std::string& documentRoot() const { return m_docRoot; }
    const std::string& folder() const { return m_folder; }
    // Writes a file below the document root (folders created). False on failure.
    bool writeFile(const std::string& relativePath, const std::string& bytes);
    // Bytes per second of /slow/ ("64k" by default); takes effect at the next start.
    void setSlowRate(const std::string& rate) { m_slowRate = rate; }
    const std::string& error() const { return m_error; }

private:
    bool startOnce();
    bool writeConfig();

    std::string m_extra;
    std::string m_folder;
    std::string m_docRoot;
    std::string m_slowRate = "64k";
    std::string m_error;
    int m_port = 0;
    pid_t m_pid = -1;
};
