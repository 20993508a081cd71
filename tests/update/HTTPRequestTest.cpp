// The scripts' HTTP request against nginx and an echoing cpp-httplib server: results delivered on
// the main thread in the next frame, form and raw bodies, headers, encodings, binary bodies,
// time-out, cancel, requests dropped by their script while running, and the binding's checks.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/update/HTTPRequest.h"
#include "UpdateTestSupport.h"
#include "engine/base/Ref.h"
#include "support/DirectorFixture.h"
#include "support/LoopbackServer.h"
#include "support/LuaRunner.h"
#include "support/NginxServer.h"

using namespace updatetest;

namespace {
// What the echo server saw of the last request.
struct Seen {
    // The echo handler writes these strings on a server thread while the test reads them on its
    // own, so both sides hold the mutex.
    std::mutex mutex;
    std::string method, body, contentType, acceptEncoding, game;
};

// Counts both outcomes and copies the result inside the callback, because runNative() steps
// another frame after delivery and the request is let go there.
struct RecordingDelegate : HTTPRequestDelegate {
    void onFinished(HTTPRequest* request) override {
        ++finished;
        status = request->getResponseStatusCode();
        error = request->getErrorCode();
        message = request->getErrorMessage();
    }
    void onFailed(HTTPRequest*) override { ++failed; }
    // The -1 values mean that onFinished() has not run. Zero would be ambiguous: a refused
    // connection finishes with status 0, and a good transfer with error 0.
    int finished = 0, failed = 0, status = -1, error = -1;
    std::string message;
};

class HTTPRequestTest : public DirectorFixture {
protected:
    // One nginx serves the whole suite, so a test that adds a file to its document root has to
    // remove it again.
    static void SetUpTestSuite() {
        registerClientBinding();
        s_nginx = new NginxServer();
        ASSERT_TRUE(s_nginx->start()) << s_nginx->error();
        ASSERT_TRUE(s_nginx->writeFile("hello.txt", "hello world"));
        // The explicit length 6 keeps both zero bytes; built from the bare literal, the string
        // would end after "ab".
        ASSERT_TRUE(s_nginx->writeFile("binary.bin", std::string("ab\0cd\0", 6)));
        ASSERT_TRUE(s_nginx->writeFile("text.txt", std::string(20000, 't')));
    }
    static void TearDownTestSuite() {
        delete s_nginx;
        s_nginx = nullptr;
    }
    // The count is taken after the base fixture is up, so objects the fixture itself keeps alive
    // belong to the baseline and do not look like leaked requests.
    void SetUp() override {
        DirectorFixture::SetUp();
        m_liveBefore = engine::Ref::liveCount();
    }
    // The base fixture is torn down first, so requests still held by the engine get their chance
    // to go before the live count is compared with the one from SetUp().
    void TearDown() override {
        DirectorFixture::TearDown();
        EXPECT_EQ(engine::Ref::liveCount(), m_liveBefore) << "requests left alive";
    }
    // Steps frames until the condition holds (a 60 s guard): transfers end on their own threads.
    void stepUntil(const std::function<bool()>& condition) {
        // A failed ASSERT leaves only this helper, not the calling test, so after a time-out the
        // test's later checks still run and report as well.
        ASSERT_TRUE(pollUntil(
            [&] {
                // The frame comes before the check because delivery happens inside a frame; at
                // least one frame therefore runs even when the condition already holds.
                step();
                return condition();
            },
            60000));
    }
    // Runs `setup(request)` on a native request to `url`, starts it and steps until it delivered.
    void runNative(RecordingDelegate& delegate, const std::string& url, int method,
                   const std::function<void(HTTPRequest*)>& setup = {}) {
        // Creation, setup and start() must happen without a frame in between: a request that was
        // never started does not survive the frame it was made in.
        HTTPRequest* request = HTTPRequest::createWithUrl(&delegate, url.c_str(), method);
        ASSERT_NE(request, nullptr);
        if (setup) setup(request);
        request->start();
        // Either callback ends the wait, so a request that fails unexpectedly shows up in the
        // caller's checks at once instead of using up the 60 s guard.
        stepUntil([&] { return delegate.finished + delegate.failed > 0; });
        step();  // the scheduler lets the request go
    }

    static NginxServer* s_nginx;
    int64_t m_liveBefore = 0;
};
NginxServer* HTTPRequestTest::s_nginx = nullptr;

// The handlers keep a reference to `seen`, so it has to outlive the server. The tests declare Seen
// first and the server second, and reverse destruction order then takes the server down before it.
std::unique_ptr<HttplibServer> echoServer(Seen& seen) {
    return std::make_unique<HttplibServer>([&seen](httplib::Server& s, HttplibServer& self) {
        auto record = [&seen](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(seen.mutex);
            seen.method = req.method;
            seen.body = req.body;
            seen.contentType = req.get_header_value("Content-Type");
            seen.acceptEncoding = req.get_header_value("Accept-Encoding");
            seen.game = req.get_header_value("X-Game");
            res.set_content("echo", "text/plain");
        };
        s.Get("/echo", record);
        s.Post("/echo", record);
        s.Get("/stall", [&self](const httplib::Request&, httplib::Response& res) {
            // The answer announces 100 bytes but the provider writes none: it sits in self.stall()
            // and then returns false, which aborts the response. A client therefore never sees
            // this transfer complete by itself, which the time-out, cancel and destruction tests
            // rely on.
            res.set_content_provider(100, "text/plain", [&self](size_t, size_t, httplib::DataSink& sink) {
                self.stall();
                return false;
            });
        });
    });
}
}  // namespace

// The script stores what it sees in globals, which the C++ side reads back through the runner. The
// test separates the two steps of a result: the transfer thread changes the state, and a later
// frame calls the script.
TEST_F(HTTPRequestTest, ScriptGetsCompletedInTheFrameAfterTheTransfer) {
    LuaRunner lua;
    ASSERT_TRUE(lua.run("URL = '" + s_nginx->url("hello.txt") + "'"));
    ASSERT_TRUE(lua.run(R"(
        events = {}
        req = HTTPRequest:createWithUrlLua(function(event)
            events[#events + 1] = event.name
            local r = event.request
            status, body, len, code = r:getResponseStatusCode(), r:getResponseString(),
                r:getResponseDataLength(), r:getErrorCode()
            same = r == req
        end, URL, kHTTPRequestMethodGET)
        req:start()
        started = req:getState()
    )"));
    // The transfer thread sets "completed" when it ends, which on a busy machine may already have
    // happened by the time start() returns; either way the script hears of it only in a frame.
    EXPECT_TRUE(lua.number("started") == kHTTPRequestStateInProgress ||
                lua.number("started") == kHTTPRequestStateCompleted);
    // This polls without stepping a frame, so the state can only change through the transfer
    // thread. That makes the next check meaningful: the transfer is over and the script has still
    // heard nothing.
    ASSERT_TRUE(
        pollUntil([&] { return lua.number("req:getState()") != kHTTPRequestStateInProgress; }, 60000));
    EXPECT_EQ(lua.number("#events"), 0);  // the thread never calls the script
    step();
    EXPECT_EQ(lua.text("table.concat(events, ',')"), "completed");
    EXPECT_EQ(lua.number("status"), 200);
    EXPECT_EQ(lua.text("body"), "hello world");
    EXPECT_EQ(lua.number("len"), 11);
    EXPECT_EQ(lua.number("code"), 0);
    // The event carries the very object the script got from createWithUrlLua(), not a second
    // wrapper, so scripts may compare requests with ==.
    EXPECT_TRUE(lua.truth("same"));
    step(3);
    EXPECT_EQ(lua.number("#events"), 1);  // delivered once
}

// An HTTP error status is still a completed transfer: 404 arrives through onFinished() with error
// 0. Only a transfer that got no answer carries an error code, as with the closed port, which
// gives status 0, error 7 and a message.
TEST_F(HTTPRequestTest, ErrorsArriveAsCompletedWithTheirCodes) {
    struct Case {
        std::string url;
        int status;
        int error;
    } cases[] = {
        {s_nginx->url("status/404"), 404, 0},
        {s_nginx->url("status/500"), 500, 0},
        {s_nginx->url("moved/hello.txt"), 200, 0},  // redirects are followed
        {"http://127.0.0.1:1/closed", 0, 7},        // CURLE_COULDNT_CONNECT
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        RecordingDelegate delegate;
        runNative(delegate, c.url, kHTTPRequestMethodGET);
        EXPECT_EQ(delegate.finished, 1);
        EXPECT_EQ(delegate.status, c.status);
        EXPECT_EQ(delegate.error, c.error);
        EXPECT_EQ(delegate.message.empty(), c.error == 0);
    }
}

// Each case's setup runs on a request created as GET, and `method` is what the server must have
// seen. Adding a field or raw data is thus shown to turn the request into a POST, while a header
// or an encoding leaves it a GET.
TEST_F(HTTPRequestTest, FormFieldsRawBodiesAndHeaders) {
    Seen seen;
    auto server = echoServer(seen);
    struct Case {
        const char* what;
        std::function<void(HTTPRequest*)> setup;
        const char* method;
        std::string body;
    } cases[] = {
        {"fields in key order, each followed by &",
         [](HTTPRequest* r) {
             // "b" is added before "a", yet the expected body is "a=1&b=2&", so the order comes
             // from the keys and not from the calls.
             r->addPOSTValue("b", "2");
             r->addPOSTValue("a", "1");
         },
         "POST", "a=1&b=2&"},
        {"escaped keys and values, null value empty",
         [](HTTPRequest* r) {
             // The characters that structure a form body must be escaped inside keys and values:
             // the space becomes %20, & becomes %26 and = becomes %3D. Left raw, "v&w=" would read
             // as the end of one field and the start of another.
             r->addPOSTValue("k y", "v&w=");
             r->addPOSTValue("n", nullptr);
         },
         "POST", "k%20y=v%26w%3D&n=&"},
        {"raw data drops the fields",
         [](HTTPRequest* r) {
             r->addPOSTValue("a", "1");
             r->setPOSTData("raw body");
         },
         "POST", "raw body"},
        {"fields make a GET request a POST", [](HTTPRequest* r) { r->addPOSTValue("x", "1"); }, "POST",
         "x=1&"},
        {"header line and encoding",
         [](HTTPRequest* r) {
             r->addRequestHeader("X-Game: quill");
             r->setAcceptEncoding(kHTTPRequestAcceptEncodingGzip);
         },
         "GET", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDelegate delegate;
        runNative(delegate, server->url("echo"), kHTTPRequestMethodGET, c.setup);
        ASSERT_EQ(delegate.status, 200);
        // The lock is taken only after the transfer is over and released at the end of each pass.
        // Held across runNative(), it would block the echo handler, and the request could not
        // finish.
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.body, c.body);
        // Only the last case expects a GET, and it is the one that sets the header and the
        // encoding.
        if (std::string(c.method) == "GET") {
            EXPECT_EQ(seen.game, "quill");
            EXPECT_EQ(seen.acceptEncoding, "gzip");
        }
    }
    // An empty POST.
    RecordingDelegate delegate;
    runNative(delegate, server->url("echo"), kHTTPRequestMethodPOST);
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, "");
}

// Zero bytes must survive in both directions: a download read back through the script's getters
// and a file, and an upload whose Lua string contains them.
TEST_F(HTTPRequestTest, BinaryBodiesBothWays) {
    Seen seen;
    auto server = echoServer(seen);
    TempFolder folder;
    LuaRunner lua;
    ASSERT_TRUE(lua.run("BIN = '" + s_nginx->url("binary.bin") + "'; ECHO = '" + server->url("echo") +
                        "'; OUT = '" + (folder / "saved.bin") + "'"));
    ASSERT_TRUE(lua.run(R"(
        done = 0
        local r = HTTPRequest:createWithUrlLua(function(event)
            local q = event.request
            data, text, len, saved = q:getResponseDataLua(), q:getResponseString(),
                q:getResponseDataLength(), q:saveResponseData(OUT)
            done = done + 1
        end, BIN, kHTTPRequestMethodGET)
        r:start()
        local p = HTTPRequest:createWithUrlLua(function() done = done + 1 end, ECHO, kHTTPRequestMethodPOST)
        p:setPOSTData("x\0y\0z")
        p:start()
    )"));
    // Both callbacks add to the same counter, so 2 means the download and the upload are both
    // delivered, in whichever order they ended.
    stepUntil([&] { return lua.number("done") == 2; });
    EXPECT_EQ(lua.number("#data"), 6);
    EXPECT_TRUE(lua.truth("data == 'ab\\0cd\\0'"));
    // getResponseString() stops at the first zero byte and gives "ab", while the data getter, the
    // length and the saved file cover all 6 bytes. Scripts need getResponseDataLua() for binary
    // content.
    EXPECT_EQ(lua.text("text"), "ab");
    EXPECT_EQ(lua.number("len"), 6);
    EXPECT_EQ(lua.number("saved"), 6);
    EXPECT_EQ(readFile(folder / "saved.bin"), std::string("ab\0cd\0", 6));
    std::lock_guard<std::mutex> lock(seen.mutex);
    // The five bytes are x, 0, y, 0, z; a body measured as a C string would have arrived as "x"
    // alone.
    EXPECT_EQ(seen.body, std::string("x\0y\0z", 5));
}

TEST_F(HTTPRequestTest, NativeCopyOfTheBodyAndTheLengthLimit) {
    struct Copy : RecordingDelegate {
        // The body has to be fetched in the callback, since the request may be gone once
        // runNative() returns.
        void onFinished(HTTPRequest* r) override {
            RecordingDelegate::onFinished(r);
            length = r->getResponseDataLength();
            // The caller owns the returned array and frees it with delete[]. The bytes are copied
            // by length because the body itself contains zeros, and a null result leaves `bytes`
            // empty.
            char* data = r->getResponseData();
            if (data) bytes.assign(data, static_cast<size_t>(length));
            delete[] data;
        }
        int length = -1;
        std::string bytes;
    } copy;
    runNative(copy, s_nginx->url("binary.bin"), kHTTPRequestMethodGET);
    EXPECT_EQ(copy.bytes, std::string("ab\0cd\0", 6));

    // A body past the limit ends the transfer instead of growing without end (a sparse file).
    const std::string huge = s_nginx->documentRoot() + "huge.bin";
    {
        FILE* file = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // ftruncate() extends the empty file to 3 MB without writing data, three times the limit
        // of 1 MB set on the request below.
        ASSERT_EQ(::ftruncate(fileno(file), 3 * 1024 * 1024), 0);
        std::fclose(file);
    }
    Copy limited;
    runNative(limited, s_nginx->url("huge.bin"), kHTTPRequestMethodGET,
              [](HTTPRequest* r) { r->setMaxResponseLength(1024 * 1024); });
    EXPECT_EQ(limited.error, 23);  // CURLE_WRITE_ERROR
    EXPECT_LE(limited.length, 1024 * 1024);
    ::unlink(huge.c_str());
}

// The body must read the same whether or not the server compressed it. The Content-Encoding
// header, which stays visible after decoding, proves that the gzip pass really received compressed
// data and the identity pass did not.
TEST_F(HTTPRequestTest, CompressedAnswerIsDecoded) {
    for (int encoding : {kHTTPRequestAcceptEncodingGzip, kHTTPRequestAcceptEncodingIdentity}) {
        struct Body : RecordingDelegate {
            void onFinished(HTTPRequest* r) override {
                RecordingDelegate::onFinished(r);
                body = r->getResponseString();
                for (const std::string& line : r->getResponseHeaders()) {
                    // A result of 0 from find() means the line begins with this text; a match
                    // further along in another header does not count.
                    if (line.find("Content-Encoding: gzip") == 0) gzip = true;
                }
            }
            std::string body;
            bool gzip = false;
        } delegate;
        runNative(delegate, s_nginx->url("gzip/text.txt"), kHTTPRequestMethodGET,
                  [encoding](HTTPRequest* r) { r->setAcceptEncoding(encoding); });
        EXPECT_EQ(delegate.body, std::string(20000, 't'));
        EXPECT_EQ(delegate.gzip, encoding == kHTTPRequestAcceptEncodingGzip);
    }
}

// A time-out is reported like any other transport error: through onFinished() with curl's code,
// not through onFailed().
TEST_F(HTTPRequestTest, TimeOutEndsAStalledTransfer) {
    Seen seen;
    auto server = echoServer(seen);
    RecordingDelegate delegate;
    runNative(delegate, server->url("stall"), kHTTPRequestMethodGET,
              [](HTTPRequest* r) { r->setTimeout(0.5f); });
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(delegate.error, 28);  // CURLE_OPERATION_TIMEDOUT
}

// Covers a script's cancelled request, one that the script no longer references, and a cancelled
// native request. The script's callback hears "failed" after a cancel, whereas a native delegate
// hears nothing.
TEST_F(HTTPRequestTest, CancelledRequestFailsAndDroppedOnesStillDeliver) {
    Seen seen;
    auto server = echoServer(seen);
    LuaRunner lua;
    ASSERT_TRUE(
        lua.run("STALL = '" + server->url("stall") + "'; HELLO = '" + s_nginx->url("hello.txt") + "'"));
    ASSERT_TRUE(lua.run(R"(
        events = {}
        local function record(event) events[#events + 1] = event.name .. ':' .. event.request:getState() end
        stalled = HTTPRequest:createWithUrlLua(record, STALL, kHTTPRequestMethodGET)
        stalled:start()
        stalled:cancel()
        -- Nothing in the script holds this one once the block ends.
        do
            local r = HTTPRequest:createWithUrlLua(record, HELLO, kHTTPRequestMethodGET)
            r:start()
        end
        collectgarbage()
    )"));
    stepUntil([&] { return lua.number("#events") == 2; });
    // Each entry is the event name and the state: 3 is cancelled and 2 is completed. The two
    // requests end on separate threads, so either may be recorded first. The "completed" entry
    // also shows that garbage collection did not take the running request away.
    EXPECT_TRUE(lua.truth("events[1] == 'failed:3' or events[2] == 'failed:3'")) << lua.text("events[1]");
    EXPECT_TRUE(lua.truth("events[1] == 'completed:2' or events[2] == 'completed:2'"));
    step(3);
    EXPECT_EQ(lua.number("#events"), 2);

    // A cancelled native request no longer tells its delegate.
    RecordingDelegate delegate;
    HTTPRequest* request = HTTPRequest::createWithUrl(&delegate, server->url("stall").c_str(), 0);
    request->start();
    request->cancel();
    // Several frames pass so that a late callback would have had its chance before the counters
    // are checked.
    step(5);
    EXPECT_EQ(delegate.finished + delegate.failed, 0);
}

TEST_F(HTTPRequestTest, DestroyedWhileRunningStopsAndWaitsForItsThread) {
    Seen seen;
    auto server = echoServer(seen);
    RecordingDelegate delegate;
    HTTPRequest* request = HTTPRequest::createWithUrl(&delegate, server->url("stall").c_str(), 0);
    request->start();
    // This frame ends the hold the request had from its creation, leaving the scheduler's, which
    // resetEngine() then drops in mid-transfer.
    step();
    // A reset scheduler lets go of the running request: it must not die under its thread.
    resetEngine();
    // The delegate is a local of this test, so a callback during or after the reset must not come.
    EXPECT_EQ(delegate.finished + delegate.failed, 0);
}

// The table needs `r` to stay in progress throughout: the stalled URL keeps it neither idle nor
// completed, so setters and result getters both have to refuse it.
TEST_F(HTTPRequestTest, ScriptMisuseRaisesScriptErrors) {
    Seen seen;
    auto server = echoServer(seen);
    LuaRunner lua;
    ASSERT_TRUE(lua.run("STALL = '" + server->url("stall") + "'"));
    ASSERT_TRUE(lua.run("r = HTTPRequest:createWithUrlLua(function() end, STALL, 0); r:start()"));
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"r:start()", "HTTPRequest::start() - request not idle"},
        {"r:addPOSTValue('a', 'b')", "HTTPRequest::addPOSTValue() - request not idle"},
        {"r:setTimeout(3)", "HTTPRequest::setTimeout() - request not idle"},
        {"r:setRequestUrl('http://x/')", "HTTPRequest::setRequestUrl() - request not idle"},
        {"r:getResponseString()", "HTTPRequest::getResponseString() - request not completed"},
        {"r:getResponseDataLua()", "HTTPRequest::getResponseDataLua() - request not completed"},
        {"r:getResponseStatusCode()", "HTTPRequest::getResponseStatusCode() - request not completed"},
        {"r:saveResponseData('/tmp/x')", "HTTPRequest::saveResponseData() - request not completed"},
        {"HTTPRequest:createWithUrlLua('f', STALL, 0)", "createWithUrlLua"},
        {"HTTPRequest:createWithUrlLua(function() end, nil, 0)", "HTTPRequest::initWithUrl() - invalid url"},
        {"r:setAcceptEncoding('gzip')", "setAcceptEncoding"},
        {"HTTPRequest.start(nil)", "start"},
        {"fresh = HTTPRequest:createWithUrlLua(function() end, STALL, 0); fresh:addRequestHeader(nil)",
         "HTTPRequest::addRequestHeader() - invalid header"},
    };
    for (const Case& c : cases) {
        // Only a part of the error text is compared, as the script engine may put its own position
        // and wording around it.
        EXPECT_NE(lua.errorOf(c.code).find(c.error), std::string::npos)
            << c.code << ": " << lua.errorOf(c.code);
    }
    // The request made in a frame and never started is gone after it: a dead object.
    step();
    // `fresh` was assigned before its addRequestHeader(nil) raised the error, so the Lua variable
    // still exists. Its native object does not, and using it must give a script error rather than
    // touch freed memory.
    EXPECT_NE(lua.errorOf("fresh:start()").find("invalid 'self'"), std::string::npos);
    // Scripts get requests only from the factory and cannot delete them, so lifetime stays with
    // the native side.
    EXPECT_TRUE(lua.truth("HTTPRequest.new == nil and HTTPRequest.delete == nil"));
    // The stalled request would otherwise still be running at the end of the test; waiting for the
    // cancelled state lets it end first.
    lua.run("r:cancel()");
    stepUntil([&] { return lua.number("r:getState()") == kHTTPRequestStateCancelled; });
}

// Scripts see these constants as plain numbers, so the values are part of the interface: a
// renumbered native enum would break scripts that pass or compare literals, as some tests here do
// with 0 for GET.
TEST_F(HTTPRequestTest, ScriptConstants) {
    LuaRunner lua;
    struct Case {
        const char* name;
        int value;
    } cases[] = {
        {"kHTTPRequestMethodGET", 0},
        {"kHTTPRequestMethodPOST", 1},
        {"kHTTPRequestAcceptEncodingIdentity", 0},
        {"kHTTPRequestAcceptEncodingGzip", 1},
        {"kHTTPRequestAcceptEncodingDeflate", 2},
        {"kHTTPRequestStateIdle", 0},
        {"kHTTPRequestStateInProgress", 1},
        {"kHTTPRequestStateCompleted", 2},
        {"kHTTPRequestStateCancelled", 3},
        {"kHTTPRequestStateCleared", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(lua.number(c.name), c.value) << c.name;
}
