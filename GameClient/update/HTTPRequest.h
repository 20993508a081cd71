// HTTPRequest: a one-shot asynchronous HTTP request for the scripts (and native delegates). The
// transfer runs on a thread of its own through libcurl; the per-frame step sees it end and delivers
// the result on the main thread in the next frame: { name = "completed" | "failed", request = the
// request } to the script listener, onFinished / onFailed to the delegate. A transfer error is still
// "completed" (getErrorCode tells); a cancelled request is "failed".
//
// Lifetime: a reference-counted engine object, autoreleased at creation. While started, the
// scheduler's reference keeps it alive until its transfer thread has ended, so a script may drop
// it at any time. Destroying it otherwise (a reset scheduler) stops the transfer and waits for the
// thread. The thread touches only this object's members; the state is the one value the main
// thread reads while it runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

struct lua_State;
class HTTPRequest;

enum {
    kHTTPRequestMethodGET = 0,
    kHTTPRequestMethodPOST = 1,
};

enum {
    kHTTPRequestAcceptEncodingIdentity = 0,
    kHTTPRequestAcceptEncodingGzip = 1,
    kHTTPRequestAcceptEncodingDeflate = 2,
};

enum {
    kHTTPRequestStateIdle = 0,
    kHTTPRequestStateInProgress = 1,
    kHTTPRequestStateCompleted = 2,
    kHTTPRequestStateCancelled = 3,
    kHTTPRequestStateCleared = 4,
};

// Native receiver of a request's result (not owned by the request).
class HTTPRequestDelegate {
public:
    virtual ~HTTPRequestDelegate() {}
    virtual void onFinished(HTTPRequest* request) = 0;
    virtual void onFailed(HTTPRequest* request) = 0;
};

class HTTPRequest : public engine::Ref {
public:
    // Default whole-transfer time-out, and the time-out of the connection phase within it.
    static const int32_t kDefaultTimeoutMs = 10000;
    static const long kConnectTimeoutSeconds = 10;
    // Largest body kept by default; a longer one ends the transfer with a write error
    // (CURLE_WRITE_ERROR) instead of growing the buffer until memory runs out.
    static const uint32_t kMaxResponseLength = 64u * 1024u * 1024u;

    // A new autoreleased request with a script listener (a handler id the request then owns and
    // releases) or a native delegate; method kHTTPRequestMethodGET or ...POST. Null for a null URL.
    static HTTPRequest* createWithUrlLua(int handler, const char* url, int method);
    static HTTPRequest* createWithUrl(HTTPRequestDelegate* delegate, const char* url, int method);
    ~HTTPRequest() override;

    // Creates the transfer handle with the defaults: the URL, user agent "libcurl", a 10 s
    // whole-transfer time-out; method 1 also switches to POST with an empty body.
    bool initWithUrl(const char* url, int method);

    // Configuration. Idle only except setRequestUrl; a failed precondition (wrong state, null
    // argument) is a script error when a script called, else an assertion line, and the call does
    // nothing.
    void setRequestUrl(const char* url);
    // A complete header line, "Name: value".
    void addRequestHeader(const char* line);
    // A form field (null value = empty); the body is the fields in ascending key order, each
    // "key=value&" URL-escaped.
    void addPOSTValue(const char* key, const char* value);
    // A raw body (clears the form fields, switches to POST). The first form takes the text up to
    // its zero byte, the second `length` bytes.
    void setPOSTData(const char* data);
    void setPOSTData(const char* data, size_t length);
    // 1 gzip, 2 deflate, anything else identity.
    void setAcceptEncoding(int code);
    // Whole-transfer time-out in seconds (0 = none).
    void setTimeout(float seconds);
    // Native callers with a smaller memory budget: the largest body kept (see kMaxResponseLength).
    void setMaxResponseLength(uint32_t bytes);

    // Starts the transfer thread and the per-frame step. Idle only.
    void start();
    // Forgets the delegate; an in-progress request becomes cancelled, its transfer is stopped and
    // "failed" is delivered in the next frame.
    void cancel();

    int getState() const { return m_iState.load(); }
    // Completed only.
    int getResponseStatusCode();
    const std::vector<std::string>& getResponseHeaders();
    // The body up to its first zero byte ("" without a body).
    std::string getResponseString();
    // A new[]-allocated copy of the body (the caller delete[]s it); null without a body.
    char* getResponseData();
    // Pushes the whole body as one string onto `L` and returns 1 (nil when not completed).
    int getResponseDataLua(lua_State* L);
    int getResponseDataLength();
    // Writes the body to `path` ("wb"); returns the body length, 0 when the file cannot be opened.
    int saveResponseData(const char* path);
    // libcurl's result and its text ("" on success); 0 / "" until the transfer thread has ended.
    int getErrorCode() const { return m_bThreadDone.load() ? m_iErrorCode : 0; }
    std::string getErrorMessage() const { return m_bThreadDone.load() ? m_strErrorMessage : std::string(); }
    // True once the transfer should end (cancelled or destroyed); read by the transfer's callbacks.
    bool stopRequested() const { return m_bStop.load(); }

    // The per-frame step (main thread).
    void update(float dt) override;

private:
    HTTPRequest() = default;
    // False (after the precondition report) when not idle.
    bool __CheckIdle(const char* operation);
    bool __CheckCompleted(const char* operation);
    bool __CheckArgument(bool ok, const char* operation, const char* what);
    void __Run();
    void __Cleanup();

    static size_t __WriteBody(char* data, size_t size, size_t count, void* request);
    static size_t __WriteHeader(char* data, size_t size, size_t count, void* request);

    void* m_pCurl = nullptr;
    HTTPRequestDelegate* m_pDelegate = nullptr;
    int m_iListener = 0;
    std::atomic<int> m_iState{kHTTPRequestStateIdle};
    int32_t m_iErrorCode = 0;
    std::string m_strErrorMessage;
    std::map<std::string, std::string> m_postFields;
    std::vector<std::string> m_requestHeaders;
    int32_t m_iResponseStatus = 0;
    std::vector<std::string> m_responseHeaders;
    std::vector<char> m_responseBuffer;  // the body, then one zero byte
    uint32_t m_uResponseLength = 0;
    uint32_t m_uMaxResponseLength = kMaxResponseLength;
    std::string m_strPostBody;  // raw body (setPOSTData)
    bool m_bRawBody = false;
    std::thread m_thread;
    std::atomic<bool> m_bThreadDone{false};  // results written; only the state changes after it
    std::atomic<bool> m_bStop{false};        // the transfer should end now (cancel, destruction)
    bool m_bDelivered = false;
};
