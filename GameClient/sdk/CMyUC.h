// The channel login's exchange over the game connection: message 259 with the platform login's
// result, the login server's reply, and the hand-over to the start script. One instance, g_myUC.
// Main thread only.
#pragma once

#include <string>

class CDataArchive;

class CMyUC {
public:
    CMyUC();
    virtual ~CMyUC();

    // Connects to the configured login server when not connected, then (when connected) stores
    // the session id and user name `a` and sends message 259: channel, a, b, product, session id,
    // the platform's "UUID" and "PushTag", each zero-terminated.
    void login(const std::string& sid, const std::string& a, const std::string& b, const std::string& product,
               const std::string& channel);
    // Judges a 259 reply (a copy; not owned): result 0 shows the reason and returns false (the
    // scripts do not get it); otherwise clears the channel state, sets the search paths on the
    // first acceptance, runs the start script and returns true.
    bool loginAccept(CDataArchive* reply);
    // Search paths [writable + "assets", writable + "assets/lau"] for files and scripts, then the
    // start script under them (falling back to "lua/start.lua" through the search paths).
    void setSearchResource();
    // Runs the start script writable + "assets/lua/start.lua" (falling back to "lua/start.lua"
    // through the search paths), unless setSearchResource ran it for this same acceptance.
    void enterGame();

    // True until the first accepted reply.
    bool isFirstLogin() const { return m_bFirstLogin; }
    // Test hook: back to the state of a fresh start.
    void resetForTests();

private:
    // Runs `path` through the script engine once when it exists; otherwise runs "lua/start.lua" read
    // through the resource search paths. True when the script ran without an error.
    bool __RunStartScript(const std::string& path);

    std::string m_strWritablePath;
    bool m_bFirstLogin;
    bool m_bStartScriptRan;  // the start script was run (whatever its outcome) for the reply being accepted
};

extern CMyUC g_myUC;

// "ab…yz" style masking of a secret for log lines: at most the first and last two characters
// show, the rest become '*' (a short secret is starred whole).
std::string maskSecret(const std::string& secret);
