// The scripts' HTTP request: libcurl on a transfer thread, the result delivered by the per-frame step.
#include "GameClient/update/HTTPRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "GameClient/update/TransferDefaults.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/script/LuaEngine.h"

namespace {
// Runs one HTTP transfer on its own thread and hands the result back on the frame loop. A request
// is configured while idle; start() gives the curl handle and the buffers to __Run(), and the
// state then moves from in progress to completed or cancelled. update() sees that change, tells
// the delegate and the script listener once, joins the thread and leaves the scheduler. The state
// is the gate between the two threads: setters need idle and response getters need completed, so
// neither touches data the transfer is using. A request can be started once.
const char* const kTag = "http";

engine::LuaEngine* luaEngine() {
    return dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::instance().getScriptEngine());
}

// Reports a failed precondition: a script error when a script called, an assertion line otherwise.
void reportPrecondition(const char* operation, const char* what, int line) {
    // The operation already carries its brackets, giving for example "HTTPRequest::start() -
    // request not idle".
    std::string message = std::string("HTTPRequest::") + operation + " - " + what;
    engine::scriptAssert(message.c_str(), __FILE__, operation, line);
}

// Declared ahead because start() registers it before its definition further down.
int xferinfo(void* request, curl_off_t a, curl_off_t b, curl_off_t c, curl_off_t d);
}  // namespace

HTTPRequest* HTTPRequest::createWithUrlLua(int handler, const char* url, int method) {
    HTTPRequest* request = new HTTPRequest();
    // Stored before initWithUrl() can fail, so that the destructor finds the handler and removes
    // it from the script engine.
    request->m_iListener = handler;
    if (!request->initWithUrl(url, method)) {
        request->release();  // releases the handler too
        return nullptr;
    }
    request->autorelease();
    return request;
}

HTTPRequest* HTTPRequest::createWithUrl(HTTPRequestDelegate* delegate, const char* url, int method) {
    HTTPRequest* request = new HTTPRequest();
    request->m_pDelegate = delegate;
    if (!request->initWithUrl(url, method)) {
        request->release();
        return nullptr;
    }
    // The caller gets a reference it does not own: it has to retain the request to keep it, or
    // start it, after which the scheduler holds it.
    request->autorelease();
    return request;
}

HTTPRequest::~HTTPRequest() {
    // Reached with a running thread only when the scheduler was reset under it: stop and wait.
    m_bStop.store(true);
    // The join comes before __Cleanup(), since the thread still uses the handle and the response
    // buffer. It can block until libcurl next calls the progress callback and sees the stop flag.
    if (m_thread.joinable()) m_thread.join();
    __Cleanup();
    if (m_iListener) {
        if (engine::ScriptEngineProtocol* scripts =
                engine::ScriptEngineManager::instance().getScriptEngine()) {
            scripts->removeScriptHandler(m_iListener);
        }
        m_iListener = 0;
    }
}

bool HTTPRequest::initWithUrl(const char* url, int method) {
    if (!__CheckArgument(url != nullptr, "initWithUrl()", "invalid url")) return false;
    // A second call reuses the handle instead of leaking it.
    if (!m_pCurl) m_pCurl = curl_easy_init();
    CURL* curl = static_cast<CURL*>(m_pCurl);
    if (!curl) {
        ENGINE_LOGE(kTag, "can not init curl for %s", url);
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "libcurl");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(kDefaultTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    applyTransferDefaults(curl);
    if (method == kHTTPRequestMethodPOST) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // An explicit empty body. With CURLOPT_POST alone libcurl would ask its read callback for
        // data, which by default reads standard input.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, "");
    }
    return true;
}

bool HTTPRequest::__CheckIdle(const char* operation) {
    // The state is tested first: once it is no longer idle, m_pCurl is not read here, because the
    // transfer thread may be clearing it at that moment.
    if (m_iState.load() == kHTTPRequestStateIdle && m_pCurl) return true;
    reportPrecondition(operation, "request not idle", __LINE__);
    return false;
}

bool HTTPRequest::__CheckCompleted(const char* operation) {
    if (m_iState.load() == kHTTPRequestStateCompleted) return true;
    reportPrecondition(operation, "request not completed", __LINE__);
    return false;
}

bool HTTPRequest::__CheckArgument(bool ok, const char* operation, const char* what) {
    if (!ok) reportPrecondition(operation, what, __LINE__);
    return ok;
}

void HTTPRequest::setRequestUrl(const char* url) {
    // The handle belongs to the transfer thread once started, and is gone after it.
    if (!__CheckArgument(url != nullptr, "setRequestUrl()", "invalid url") || !__CheckIdle("setRequestUrl()"))
        return;
    // libcurl copies the string, so the caller's buffer need not outlive the call.
    curl_easy_setopt(static_cast<CURL*>(m_pCurl), CURLOPT_URL, url);
}

void HTTPRequest::addRequestHeader(const char* line) {
    if (!__CheckIdle("addRequestHeader()") ||
        !__CheckArgument(line != nullptr, "addRequestHeader()", "invalid header"))
        return;
    m_requestHeaders.push_back(line);
}

void HTTPRequest::addPOSTValue(const char* key, const char* value) {
    if (!__CheckIdle("addPOSTValue()") || !__CheckArgument(key != nullptr, "addPOSTValue()", "invalid key"))
        return;
    // A repeated key replaces the earlier value, and a null value is sent as an empty one.
    m_postFields[key] = value ? value : "";
}

void HTTPRequest::setPOSTData(const char* data) {
    // Checked here as well because strlen() must not see a null pointer. This overload ends at the
    // first zero byte; binary data needs the one with a length.
    if (!data) {
        __CheckArgument(false, "setPOSTData()", "invalid post data");
        return;
    }
    setPOSTData(data, std::strlen(data));
}

void HTTPRequest::setPOSTData(const char* data, size_t length) {
    if (!__CheckIdle("setPOSTData()") ||
        !__CheckArgument(data != nullptr, "setPOSTData()", "invalid post data"))
        return;
    // Fields added earlier are discarded. Fields added after this call win instead: __Run() uses
    // the raw body only when there are no fields.
    m_postFields.clear();
    m_strPostBody.assign(data, length);
    m_bRawBody = true;
}

void HTTPRequest::setAcceptEncoding(int code) {
    if (!__CheckIdle("setAcceptEncoding()")) return;
    // Any other code falls to "identity", which asks the server for an uncompressed answer.
    const char* encoding = code == kHTTPRequestAcceptEncodingGzip      ? "gzip"
                           : code == kHTTPRequestAcceptEncodingDeflate ? "deflate"
                                                                       : "identity";
    curl_easy_setopt(static_cast<CURL*>(m_pCurl), CURLOPT_ACCEPT_ENCODING, encoding);
}

void HTTPRequest::setTimeout(float seconds) {
    if (!__CheckIdle("setTimeout()")) return;
    // Seconds become whole milliseconds, cut off rather than rounded: 2.5 gives 2500 and 0.0004
    // gives 0. NaN, infinities and negative values also end as 0, which libcurl takes as no time
    // limit. The upper bound keeps the value within a 32-bit long.
    double ms = std::isfinite(seconds) ? std::trunc(static_cast<double>(seconds) * 1000.0) : 0.0;
    if (ms < 0) ms = 0;
    if (ms > 2147483647.0) ms = 2147483647.0;
    curl_easy_setopt(static_cast<CURL*>(m_pCurl), CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
}

void HTTPRequest::setMaxResponseLength(uint32_t bytes) {
    if (__CheckIdle("setMaxResponseLength()")) m_uMaxResponseLength = bytes;
}

void HTTPRequest::start() {
    if (!__CheckIdle("start()")) return;
    CURL* curl = static_cast<CURL*>(m_pCurl);
    // libcurl unpacks a compressed answer before __WriteBody() sees it, so the stored length and
    // the length limit count unpacked bytes.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, __WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, __WriteHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Progress reports let a cancelled (or destroyed) request stop its transfer at once.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, xferinfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Set before the thread exists. __Run() finishes by exchanging in progress for completed, and
    // a very quick transfer would otherwise find the wrong state and never be marked completed.
    m_iState.store(kHTTPRequestStateInProgress);
    try {
        m_thread = std::thread(&HTTPRequest::__Run, this);
    } catch (...) {
        ENGINE_LOGE(kTag, "can not start the transfer thread");
        // A thread that can not start is presented as a finished transfer with an error code, so
        // the caller hears of it from update() like any other result and not from inside start().
        m_iErrorCode = CURLE_FAILED_INIT;
        m_strErrorMessage = curl_easy_strerror(CURLE_FAILED_INIT);
        m_bThreadDone.store(true);
        m_iState.store(kHTTPRequestStateCompleted);
    }
    engine::Director::instance().getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

void HTTPRequest::cancel() {
    // Dropped whatever the state is: a request that has completed but is not yet delivered no
    // longer calls its delegate, though a script listener still gets its event.
    m_pDelegate = nullptr;
    int expected = kHTTPRequestStateInProgress;
    // The exchange settles the race with the end of __Run(). If the transfer finished first, the
    // request stays completed and no stop is asked for.
    if (m_iState.compare_exchange_strong(expected, kHTTPRequestStateCancelled)) m_bStop.store(true);
}

void HTTPRequest::__Run() {
    CURL* curl = static_cast<CURL*>(m_pCurl);
    std::string body;
    if (!m_postFields.empty()) {
        for (const auto& field : m_postFields) {
            // Keys and values are percent-encoded and each pair ends with '&', the last one too:
            // key "b" with value "x y" becomes "b=x%20y&".
            char* key = curl_easy_escape(curl, field.first.data(), static_cast<int>(field.first.size()));
            char* value = curl_easy_escape(curl, field.second.data(), static_cast<int>(field.second.size()));
            body += key ? key : "";
            body += '=';
            body += value ? value : "";
            body += '&';
            curl_free(key);
            curl_free(value);
        }
    } else if (m_bRawBody) {
        body = m_strPostBody;
    }
    if (!m_postFields.empty() || m_bRawBody) {
        // Any field or raw body turns the request into a POST, even if it was created with another
        // method.
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size has to be set before the body: CURLOPT_COPYPOSTFIELDS copies that many bytes at
        // once, which also lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.data());
    }
    curl_slist* headers = nullptr;
    for (const std::string& line : m_requestHeaders) {
        // On failure curl_slist_append() returns null and leaves the list as it was, so the head
        // is replaced only on success; that one header is then missing from the request.
        if (curl_slist* more = curl_slist_append(headers, line.c_str())) headers = more;
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // Read before the handle is destroyed. The status stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    m_pCurl = nullptr;
    // libcurl does not copy the header list, so it has to live until the transfer is over.
    curl_slist_free_all(headers);
    m_iResponseStatus = static_cast<int32_t>(status);
    m_iErrorCode = static_cast<int32_t>(result);
    m_strErrorMessage = result == CURLE_OK ? std::string() : std::string(curl_easy_strerror(result));
    // The results are complete before anyone can see the state change. A cancelled request stays
    // cancelled; it is reported as failed.
    m_bThreadDone.store(true);
    int expected = kHTTPRequestStateInProgress;
    // Completed covers failed transfers too: after a time-out the state is the same and
    // m_iErrorCode tells the difference.
    m_iState.compare_exchange_strong(expected, kHTTPRequestStateCompleted);
}

size_t HTTPRequest::__WriteBody(char* data, size_t size, size_t count, void* target) {
    auto* self = static_cast<HTTPRequest*>(target);
    const size_t n = size * count;
    // The extra byte is for the closing zero. With a limit of 10 and 8 bytes stored, a chunk of 2
    // needs 11 and passes, while a chunk of 3 needs 12 and is refused.
    const size_t needed = static_cast<size_t>(self->m_uResponseLength) + n + 1;
    if (needed > static_cast<size_t>(self->m_uMaxResponseLength) + 1) {
        ENGINE_LOGE(kTag, "response longer than %u bytes, transfer stopped", self->m_uMaxResponseLength);
        // Accepting fewer bytes than were offered makes libcurl end the transfer with
        // CURLE_WRITE_ERROR. The bytes stored so far remain.
        return 0;
    }
    try {
        // Grows geometrically: a long body is not copied once per chunk.
        if (self->m_responseBuffer.size() < needed) {
            // A first chunk of 1000 bytes makes the buffer 32768 long, and the next growth makes
            // it 98304. The buffer is therefore usually larger than the response;
            // m_uResponseLength is the real length.
            self->m_responseBuffer.resize(std::max(needed, self->m_responseBuffer.size() * 2 + 32768));
        }
    } catch (const std::bad_alloc&) {
        ENGINE_LOGE(kTag, "no memory for a response of %zu bytes, transfer stopped", needed);
        return 0;
    }
    std::memcpy(self->m_responseBuffer.data() + self->m_uResponseLength, data, n);
    self->m_uResponseLength += static_cast<uint32_t>(n);
    self->m_responseBuffer[self->m_uResponseLength] = '\0';
    return n;
}

size_t HTTPRequest::__WriteHeader(char* data, size_t size, size_t count, void* target) {
    auto* self = static_cast<HTTPRequest*>(target);
    const size_t n = size * count;
    try {
        // One entry per header line, with its line ending and including the status line. When a
        // redirect is followed, the lines of each response are added in turn.
        self->m_responseHeaders.emplace_back(data, n);
    } catch (const std::bad_alloc&) {
        // The exception is caught because it must not pass through libcurl's C code; returning 0
        // ends the transfer instead.
        return 0;
    }
    return n;
}

namespace {
int xferinfo(void* request, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result makes libcurl give up with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<HTTPRequest*>(request)->stopRequested() ? 1 : 0;
}
}  // namespace

int HTTPRequest::getResponseStatusCode() {
    if (!__CheckCompleted("getResponseStatusCode()")) return 0;
    return m_iResponseStatus;
}

const std::vector<std::string>& HTTPRequest::getResponseHeaders() {
    // The function returns a reference, so a refused call needs an empty list that outlives it.
    static const std::vector<std::string> none;
    if (!__CheckCompleted("getResponseHeaders()")) return none;
    return m_responseHeaders;
}

std::string HTTPRequest::getResponseString() {
    if (!__CheckCompleted("getResponseString()") || m_uResponseLength == 0) return std::string();
    // Ends at the first zero byte of the body. Binary answers need getResponseData() or
    // getResponseDataLua(), which go by the length.
    return std::string(m_responseBuffer.data());
}

char* HTTPRequest::getResponseData() {
    if (!__CheckCompleted("getResponseData()") || m_uResponseLength == 0) return nullptr;
    // The caller owns the copy and frees it with delete[]. It has no closing zero, so the length
    // must come from getResponseDataLength().
    char* copy = new (std::nothrow) char[m_uResponseLength];
    if (copy) std::memcpy(copy, m_responseBuffer.data(), m_uResponseLength);
    return copy;
}

int HTTPRequest::getResponseDataLua(lua_State* L) {
    if (!__CheckCompleted("getResponseDataLua()")) {
        // Scripts can tell the cases apart: nil for a request that is not completed, an empty
        // string for an empty body. The returned 1 is the number of Lua results.
        lua_pushnil(L);
        return 1;
    }
    lua_pushlstring(L, m_uResponseLength ? m_responseBuffer.data() : "", m_uResponseLength);
    return 1;
}

int HTTPRequest::getResponseDataLength() {
    if (!__CheckCompleted("getResponseDataLength()")) return 0;
    return static_cast<int>(m_uResponseLength);
}

int HTTPRequest::saveResponseData(const char* path) {
    if (!__CheckCompleted("saveResponseData()")) return 0;
    if (!__CheckArgument(path != nullptr, "saveResponseData()", "open file failure")) return 0;
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        reportPrecondition("saveResponseData()", "open file failure", __LINE__);
        return 0;
    }
    bool ok = m_uResponseLength == 0 ||
              std::fwrite(m_responseBuffer.data(), 1, m_uResponseLength, file) == m_uResponseLength;
    // Buffered data may reach the disk only on closing, so a full disk can show up here for the
    // first time.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        ENGINE_LOGE(kTag, "can not write the response to %s", path);
        return 0;
    }
    // An empty response saved as an empty file also gives 0, the same value as a failure.
    return static_cast<int>(m_uResponseLength);
}

void HTTPRequest::update(float dt) {
    if (!m_bDelivered) {
        const int state = m_iState.load();
        if (state == kHTTPRequestStateInProgress) return;
        // Set before the callbacks, so later frames, which may still be waiting for a cancelled
        // transfer's thread, do not report the result again.
        m_bDelivered = true;
        const char* name = nullptr;
        if (state == kHTTPRequestStateCompleted) {
            if (m_pDelegate) m_pDelegate->onFinished(this);
            name = "completed";
        } else if (state == kHTTPRequestStateCancelled) {
            if (m_pDelegate) m_pDelegate->onFailed(this);
            name = "failed";
        }
        engine::LuaEngine* lua = luaEngine();
        if (name && m_iListener && lua) {
            lua_State* L = lua->getLuaState();
            // Builds the listener's single argument, a table with "name" and "request"; each
            // lua_setfield() pops the value pushed just before it, leaving the table on top.
            lua_newtable(L);
            lua_pushstring(L, name);
            lua_setfield(L, -2, "name");
            lua->pushObject(this, "HTTPRequest");
            lua_setfield(L, -2, "request");
            lua->executeFunctionByHandler(m_iListener, 1);
        }
    }
    // The scheduler's reference keeps the request alive until its thread has let go of it.
    if (m_bThreadDone.load()) {
        // The done flag is raised shortly before __Run() returns, so this wait is brief.
        // Unscheduling comes last because it can drop the final reference to this object.
        if (m_thread.joinable()) m_thread.join();
        engine::Director::instance().getScheduler()->unscheduleUpdateForTarget(this);
    }
}

void HTTPRequest::__Cleanup() {
    // From here on the idle and completed checks both fail, so setters and getters turn callers
    // away. The thread has to be joined before this runs.
    m_iState.store(kHTTPRequestStateCleared);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<char>().swap(m_responseBuffer);
    m_uResponseLength = 0;
    // Still set only when __Run() never ran, as it destroys the handle itself.
    if (m_pCurl) {
        curl_easy_cleanup(static_cast<CURL*>(m_pCurl));
        m_pCurl = nullptr;
    }
}
