// The platform bridge and the channel login through a real JVM (the desktop platform stand-in)
// and a real loopback login server: message 259, accepted and refused replies, the start script,
// logout, and the hand-over of every platform callback to the main thread.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <fstream>
#include <string>
#include <vector>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CDataArchive.h"
#include "GameClient/sdk/CMyUC.h"
#include "GameClient/sdk/VLSdk.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/base/MessageBox.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "support/JvmFixture.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TestPaths.h"

using velmorasdk::VelmorSdk;
using Bytes = std::vector<uint8_t>;

extern "C" {
// Declaring these five entry points lets registerNatives take their addresses. C linkage is needed
// because JNI function names are unmangled, and each parameter list here has to agree with the
// signature string in the table below: the casts to void* hide a mismatch from the compiler.
JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativeInitResultCallback(JNIEnv*,
                                                                                                jclass, jint,
                                                                                                jstring);
JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativeLoginResultCallback(
    JNIEnv*, jclass, jint, jstring, jstring, jstring);
JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativeLogoutCallback(JNIEnv*, jclass,
                                                                                            jint, jstring);
JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativePayCallback(JNIEnv*, jclass,
                                                                                         jint, jstring);
JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativeFloatMenuCallback(JNIEnv*,
                                                                                               jclass, jint,
                                                                                               jstring);
}

namespace {
// FindClass wants the class name with slashes; a class loader's loadClass wants the same name with
// dots.
const char* const kApi = "com/velmora/platform/api/VelmorPlatformApi";
// A distinctive text, so that finding it anywhere in the captured log proves that the session id
// leaked there.
const char* const kSid = "SID-0123456789-secret";

// The test executable is not a library the VM loaded: its natives are registered by hand, with
// the exact names and signatures the Java class declares.
void registerNatives(JNIEnv* env) {
    // Registration is needed once per process, since the class and its natives outlive a single
    // test. The flag is set only after RegisterNatives has succeeded, so a failed attempt is tried
    // again by the next test.
    static bool done = false;
    if (done) return;
    jclass cls = env->FindClass("com/velmora/platform/api/VelmorJniCallback");
    ASSERT_NE(cls, nullptr);
    JNINativeMethod methods[] = {
        {const_cast<char*>("nativeInitResultCallback"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_velmora_platform_api_VelmorJniCallback_nativeInitResultCallback)},
        {const_cast<char*>("nativeLoginResultCallback"),
         const_cast<char*>("(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_velmora_platform_api_VelmorJniCallback_nativeLoginResultCallback)},
        {const_cast<char*>("nativeLogoutCallback"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_velmora_platform_api_VelmorJniCallback_nativeLogoutCallback)},
        {const_cast<char*>("nativePayCallback"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_velmora_platform_api_VelmorJniCallback_nativePayCallback)},
        {const_cast<char*>("nativeFloatMenuCallback"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_velmora_platform_api_VelmorJniCallback_nativeFloatMenuCallback)},
    };
    // The 5 is the number of table rows and has to grow with the table, or the rows beyond it stay
    // unregistered.
    ASSERT_EQ(env->RegisterNatives(cls, methods, 5), 0);
    env->DeleteLocalRef(cls);
    done = true;
}

// Calls a static test control of the platform stand-in.
void platform(const char* method, const char* signature, ...) {
    // The arguments travel as C varargs, so nothing checks them against the signature. Callers
    // cast numbers to the exact JNI type and pass strings as jstring. The ASSERTs leave only this
    // helper, not the test that called it.
    JNIEnv* env = JvmFixture::env();
    jclass cls = env->FindClass(kApi);
    ASSERT_NE(cls, nullptr);
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method;
    va_list args;
    va_start(args, signature);
    // The V form is the one that takes a va_list; the plain form would read the list itself as the
    // first Java argument.
    env->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    env->DeleteLocalRef(cls);
    // A Java exception from the control fails the test here, instead of staying pending and
    // disturbing the next JNI call.
    ASSERT_FALSE(env->ExceptionCheck());
}

// Sets the answer that later platform logins give. A code of 0 is a success; the tests use
// negative codes for failures. It has to be called before VelmorSdk::login, because the platform
// answers from its own thread.
void setLoginResult(int code, const char* a, const char* b, const char* msg, const char* sid) {
    JNIEnv* env = JvmFixture::env();
    jstring ja = env->NewStringUTF(a), jb = env->NewStringUTF(b), jm = env->NewStringUTF(msg),
            js = env->NewStringUTF(sid);
    platform("testSetLoginResult",
             "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             static_cast<jint>(code), ja, jb, jm, js);
    // The test runs in native code that does not return to Java between calls, so local references
    // are not released by themselves and would pile up.
    env->DeleteLocalRef(ja);
    env->DeleteLocalRef(jb);
    env->DeleteLocalRef(jm);
    env->DeleteLocalRef(js);
}

// Waits until the platform thread has delivered its answers, then runs a frame so that the
// handed-over callbacks run on this (the main) thread.
void settle() {
    JNIEnv* env = JvmFixture::env();
    jclass cls = env->FindClass(kApi);
    jmethodID id = env->GetStaticMethodID(cls, "testAwaitIdle", "(J)Z");
    // A timeout is recorded but does not stop the helper, so the frame below still runs and the
    // test goes on to its own checks.
    EXPECT_TRUE(env->CallStaticBooleanMethod(cls, id, static_cast<jlong>(5000)));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(cls);
    // Has to come after the wait: a frame run earlier could find no callback handed over yet, and
    // the test would then see the old state.
    engine::Director::instance().stepFrame(1.0f / 60.0f);
}

// Builds a message body of zero-terminated texts laid end to end: {"a", "bc"} gives the five bytes
// a, 0, b, c, 0. An empty text still contributes its terminator.
Bytes cstrings(std::initializer_list<std::string> texts) {
    Bytes out;
    for (const std::string& t : texts) {
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0);
    }
    return out;
}

// Records each notification of one name while it is in scope. Entry i of objects and entry i of
// archives belong to the same notification.
struct Probe : engine::Ref {
    explicit Probe(const char* name) : name(name) {
        // Inside the constructor, name is the parameter, not the std::string member of the same
        // name; the destructor uses the member.
        engine::NotificationCenter::instance().addObserver(this, callfuncO_selector(Probe::on), name,
                                                           nullptr);
    }
    // Probes are locals of a test, so the observer has to be removed before the object goes, or a
    // later notification would call into a dead stack object.
    ~Probe() override { engine::NotificationCenter::instance().removeObserver(this, name); }
    void on(engine::Ref* object) {
        objects.push_back(object);
        // The archive is a shared global whose contents change with later packets, so the bytes
        // are copied during the notification. With no buffer the range is empty and an empty entry
        // is stored, which keeps both vectors the same length.
        const char* p = g_dataArchive.getDataBuffer();
        archives.emplace_back(p, p + (p ? g_dataArchive.GetSize() : 0));
    }
    std::string name;
    std::vector<engine::Ref*> objects;
    std::vector<Bytes> archives;
};

// Connects the client's global socket manager to a loopback server owned by the fixture. Platform
// callbacks and server packets both take effect in Director::stepFrame, so the helpers first wait
// for the other thread or the socket and then run one frame.
class ChannelLoginTest : public JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        registerNatives(env());
        // The platform class keeps static state for the life of the VM, so answers set by an
        // earlier test have to be cleared.
        platform("testReset", "()V");
        engine::Director::instance().resetForTests();
        engine::clearShownMessageBoxes();
        g_ClientSocketSink.resetForTests();
        VLSdk::resetForTests();
        g_myUC.resetForTests();
        // The manager belongs to a global and may still hold the socket of an earlier test; it is
        // closed before a new one is created.
        manager().Close();
        ASSERT_TRUE(manager().Create());
        ASSERT_TRUE(g_ClientSocketSink.Create());
        manager().SetClientSocketSink(&g_ClientSocketSink);
        // While this state is true, a 259 reply goes to the channel login. An accepted reply turns
        // it false, and a logout turns it true again.
        g_GlobalClient.setChannelState(true);
        copyParameterText(g_GlobalClient.getParameter()->loginIp, "127.0.0.1", "loginIp");
        // The server is a member and so already exists when SetUp runs, which makes its port known
        // here.
        g_GlobalClient.getParameter()->loginPort = server.port();
        // The folder carries the test's name, so one test's start script is not picked up by
        // another.
        writable = std::string(testing_paths::binaryDir()) + "/sdk_writable_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        engine::FileUtils& files = engine::FileUtils::instance();
        files.resetForTests();
        files.setWritablePath(writable);
        // The folder has to exist before the next line, since an ofstream does not create missing
        // directories.
        files.createDirectory(writable + "assets/lua");
        // The script counts its own runs in a Lua global, which luaNumber reads back. The
        // temporary stream closes at the end of the statement, so the file is complete before
        // anything looks for it.
        std::ofstream(writable + "assets/lua/start.lua") << "START_RUNS = (START_RUNS or 0) + 1\n";
        files.purgeCachedEntries();
        registerClientBinding();
        // Dropping the engine drops its Lua globals, so START_RUNS begins unset in each test.
        engine::LuaEngine::destroyInstance();
    }
    void TearDown() override {
        // The connection is closed while the fixture's server still exists; members are destroyed
        // only after TearDown.
        manager().Close();
        g_ClientSocketSink.resetForTests();
        engine::LuaEngine::destroyInstance();
        engine::FileUtils::instance().resetForTests();
        engine::Director::instance().resetForTests();
        JvmFixture::TearDown();
    }
    CSocketManager& manager() { return g_GlobalClient.m_SocketManager; }
    // A platform that initialised and logged the user in; the 259 request has been sent.
    void loginThroughThePlatform() {
        // The order matters: initialisation has to be settled before login is called, and the
        // login result has to be set before the platform thread answers with it. Afterwards the
        // client is connected and waits for the server's reply.
        VelmorSdk::initSDK();
        settle();
        ASSERT_TRUE(VLSdk::s_inited);
        setLoginResult(0, "user-a", "text-b", "login ok", kSid);
        VelmorSdk::login(false);
        settle();
        ASSERT_TRUE(VLSdk::s_logined);
        ASSERT_TRUE(server.waitForClients(1));
    }
    // Sends `reply` from the login server and runs frames until it was handed over.
    void reply(const Bytes& bytes) {
        // Needs a connected client. An ASSERT that fails here ends only the helper, and the test's
        // own checks then fail as well.
        ASSERT_TRUE(server.send(bytes));
        // The bytes arrive through a real socket, so a frame run at once could come before the
        // packet. Waiting for a pending packet makes one frame enough to handle it.
        ASSERT_TRUE(pollUntil([this] { return manager().GetPendingPacketCount() > 0; }));
        engine::Director::instance().stepFrame(1.0f / 60.0f);
    }
    double luaNumber(const char* global) {
        lua_State* L = engine::LuaEngine::instance()->getLuaState();
        // An unset global is nil, which lua_tonumber turns into 0, so a start script that has not
        // run reads as 0. The pop leaves the Lua stack as it was.
        lua_getglobal(L, global);
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    LoopbackServer server;
    std::string writable;
};
}  // namespace

// Checks the whole request byte for byte, then where the login's values are kept and what the log
// shows.
TEST_F(ChannelLoginTest, PlatformLoginSendsOne259RequestWithTheSevenTexts) {
    LogCapture log;
    loginThroughThePlatform();
    Bytes body = cstrings(
        {"VLM", "user-a", "text-b", "quil", kSid, "00000000-0000-0000-0000-000000000000", "desktop"});
    // The length counts its own two bytes and the two of the message number. Here the seven texts
    // with their terminators take 4+7+7+5+22+37+8 = 90 bytes, so the total is 94 and the packet
    // starts 00 5E 01 03, where 0x0103 is 259.
    size_t total = 4 + body.size();
    Bytes expected = {static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total), 0x01, 0x03};
    expected.insert(expected.end(), body.begin(), body.end());
    // Waiting for the full size first keeps the comparison from seeing only the first part of a
    // request that arrives in pieces.
    ASSERT_TRUE(server.waitForReceived(expected.size()));
    EXPECT_EQ(server.received(), expected);
    EXPECT_EQ(VLSdk::s_sid, kSid);
    EXPECT_EQ(g_GlobalClient.getUserName(), "user-a");
    EXPECT_EQ(g_GlobalClient.getUCSid(), kSid);  // the platform's id
    g_GlobalClient.setUCSid("x");
    EXPECT_EQ(g_GlobalClient.getUCSid(), kSid);  // still the platform's, not the stored one
    EXPECT_TRUE(log.contains("login succeeded: sid="));
    EXPECT_FALSE(log.contains(kSid));  // the secret never reaches the log in clear
    EXPECT_TRUE(
        log.contains("Java_com_velmora_platform_api_VelmorJniCallback_nativeLoginResultCallback... code=0"));
    // The VM reports misuse of JNI on its output, so a call that gave the right result in a wrong
    // way fails here.
    EXPECT_FALSE(vmOutputHasJniWarnings()) << vmOutput();
}

// The reply is length 5, message 0x0103 (259) and result byte 1. The probe listens under 103, the
// same hex digits as the message number.
TEST_F(ChannelLoginTest, AcceptedReplyRunsTheStartScriptThenReachesTheScripts) {
    loginThroughThePlatform();
    Probe probe("103");
    reply({0x00, 0x05, 0x01, 0x03, 0x01});
    EXPECT_FALSE(g_GlobalClient.getChannelState());
    EXPECT_FALSE(g_myUC.isFirstLogin());
    EXPECT_EQ(luaNumber("START_RUNS"), 1.0);
    std::vector<std::string> paths = engine::FileUtils::instance().getSearchPaths();
    // Stops the test before the two indexed reads below if the paths were not added.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], writable + "assets/");
    EXPECT_EQ(paths[1], writable + "assets/lau/");
    ASSERT_EQ(probe.archives.size(), 1u);
    // Observers see the whole packet, header included, although the channel login has already read
    // the result byte.
    EXPECT_EQ(probe.archives[0], Bytes({0x00, 0x05, 0x01, 0x03, 0x01}));
    EXPECT_EQ(probe.objects[0], &manager());

    // A second acceptance in the same session (after a logout) runs the script again but leaves
    // the search paths alone.
    engine::FileUtils::instance().setSearchPaths({writable + "assets/", ""});
    // Logging out sets the channel state back to true, without which the second 259 reply would
    // not go to the channel login.
    VelmorSdk::logout();
    settle();
    EXPECT_TRUE(g_GlobalClient.getChannelState());
    // The logout closed the first connection, so the test opens another by hand. The server's
    // count includes the closed one, hence 2.
    ASSERT_TRUE(manager().Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(server.waitForClients(2));
    // The result byte is 2 this time: it is accepted just as 1 is, while 0 is the refusal.
    reply({0x00, 0x05, 0x01, 0x03, 0x02});
    EXPECT_EQ(luaNumber("START_RUNS"), 2.0);
    // Still the two paths set above, so nothing was added by the second acceptance.
    EXPECT_EQ(engine::FileUtils::instance().getSearchPaths().size(), 2u);
    EXPECT_EQ(probe.archives.size(), 2u);
}

// A start script that fails runs once per accepted login, and its error is reported once.
TEST_F(ChannelLoginTest, AFailingStartScriptRunsOncePerAcceptedLogin) {
    // The counter goes up before the error is raised, so a failing run is counted too. Opening the
    // stream replaces the script that SetUp wrote.
    std::ofstream(writable + "assets/lua/start.lua")
        << "START_RUNS = (START_RUNS or 0) + 1\nerror('start broke')\n";
    engine::FileUtils::instance().purgeCachedEntries();
    loginThroughThePlatform();
    // Started after the login, so the count below covers only what handling the reply logs.
    LogCapture log;
    reply({0x00, 0x05, 0x01, 0x03, 0x01});
    EXPECT_EQ(luaNumber("START_RUNS"), 1.0);
    EXPECT_EQ(log.count("start broke"), 1);
    // The script's error does not undo the login: the channel state has changed as it does after a
    // script that works.
    EXPECT_FALSE(g_GlobalClient.getChannelState());
}

// A reply without a result byte reads 0 there (getByte past the end): the refusal path.
TEST_F(ChannelLoginTest, AReplyWithoutAResultByteIsARefusal) {
    loginThroughThePlatform();
    Probe probe("103");
    // Length 4 is the header alone, so both the result byte and the reason text lie past the end.
    // The reason then reads as empty, which gives a box with no message.
    reply({0x00, 0x04, 0x01, 0x03});
    EXPECT_TRUE(probe.archives.empty());
    EXPECT_TRUE(g_GlobalClient.getChannelState());
    ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::shownMessageBoxes()[0].message, "");
    EXPECT_EQ(engine::shownMessageBoxes()[0].title, "错误提示");
    EXPECT_EQ(luaNumber("START_RUNS"), 0.0);
}

// A login port beyond 16 bits is refused, not cut to another port.
TEST_F(ChannelLoginTest, AnOutOfRangeLoginPortIsRefused) {
    manager().Close();
    LogCapture log;
    // Adding 65536 keeps the low 16 bits. A server port of 40000 becomes 105536, which cut to 16
    // bits is 40000 again, so a client that truncated would reach this server and the count of 0
    // below would fail.
    g_GlobalClient.getParameter()->loginPort = server.port() + 65536;
    VelmorSdk::initSDK();
    settle();
    setLoginResult(0, "user-a", "text-b", "login ok", kSid);
    VelmorSdk::login(false);
    settle();
    EXPECT_FALSE(manager().IsConnect());
    EXPECT_EQ(server.clientCount(), 0);
    EXPECT_TRUE(log.contains("port " + std::to_string(server.port() + 65536) + " is outside 1-65535"));
}

// The packet's length is 0x0A: four header bytes, the result byte 0, the four letters of the
// reason and its terminator make 10.
TEST_F(ChannelLoginTest, RefusedReplyShowsTheReasonAndReachesNoScript) {
    loginThroughThePlatform();
    Probe probe("103");
    reply({0x00, 0x0A, 0x01, 0x03, 0x00, 'n', 'o', 'p', 'e', 0x00});
    EXPECT_TRUE(probe.archives.empty());
    EXPECT_TRUE(g_GlobalClient.getChannelState());
    const auto& boxes = engine::shownMessageBoxes();
    // Has to stop the test on a mismatch, because the next lines index the vector.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "nope");
    EXPECT_EQ(boxes[0].title, "错误提示");
    EXPECT_EQ(luaNumber("START_RUNS"), 0.0);
    // The next reply is offered to the channel login again.
    reply({0x00, 0x05, 0x01, 0x03, 0x01});
    // The refusal left the probe empty, so this one entry comes from the acceptance. The second
    // reply needs no new login or connection.
    EXPECT_EQ(probe.archives.size(), 1u);
    EXPECT_FALSE(g_GlobalClient.getChannelState());
}

// The logout answer comes back as a platform callback, so its effects are checked only after
// settle.
TEST_F(ChannelLoginTest, LogoutClosesTheConnectionAndTellsTheScripts) {
    loginThroughThePlatform();
    // Only the sending object is of interest here: no packet lies behind this notification, so the
    // recorded archive is not checked.
    Probe unlogin("unlogin");
    VelmorSdk::logout();
    settle();
    EXPECT_FALSE(VLSdk::s_logined);
    EXPECT_TRUE(VLSdk::s_sid.empty());
    EXPECT_FALSE(manager().IsConnect());
    EXPECT_TRUE(g_GlobalClient.getChannelState());
    ASSERT_EQ(unlogin.objects.size(), 1u);
    EXPECT_EQ(unlogin.objects[0], &manager());
    // Checks the close from the server's side too, as the client's own flag does not prove that
    // the socket was closed.
    EXPECT_TRUE(server.waitForClientClosed());
}

// Takes the failures in turn within one session. The shown boxes pile up, so each new one is
// checked at the next index.
TEST_F(ChannelLoginTest, FailedPlatformResults) {
    LogCapture log;
    VelmorSdk::initSDK();
    settle();
    // Code -600 means the user left the platform's screen: it is logged but shows no box.
    setLoginResult(-600, "", "", "user left", "");
    VelmorSdk::login(false);
    settle();
    EXPECT_TRUE(log.contains("login UI exit, back to game UI"));
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    EXPECT_EQ(server.clientCount(), 0);  // no 259, no connection

    // Another negative code shows the platform's own message in a box.
    setLoginResult(-5, "", "", "bad password", "");
    VelmorSdk::login(false);
    settle();
    ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::shownMessageBoxes()[0].message, "bad password");
    EXPECT_EQ(engine::shownMessageBoxes()[0].title, "错误提示");

    JNIEnv* e = env();
    jstring msg = e->NewStringUTF("platform down");
    platform("testSetInitResult", "(ILjava/lang/String;)V", static_cast<jint>(-2), msg);
    e->DeleteLocalRef(msg);
    // The first initialisation succeeded, so s_inited has to be cleared before the failing one;
    // otherwise it would still be true from before.
    VLSdk::resetForTests();
    VelmorSdk::initSDK();
    settle();
    EXPECT_FALSE(VLSdk::s_inited);
    ASSERT_EQ(engine::shownMessageBoxes().size(), 2u);
    EXPECT_EQ(engine::shownMessageBoxes()[1].title, "回调提示");

    // The box for code -701 has a fixed text; the "menu" passed here does not appear in it.
    jstring opened = e->NewStringUTF("menu");
    platform("testFireFloatMenu", "(ILjava/lang/String;)V", static_cast<jint>(-701), opened);
    e->DeleteLocalRef(opened);
    settle();
    ASSERT_EQ(engine::shownMessageBoxes().size(), 3u);
    EXPECT_EQ(engine::shownMessageBoxes()[2].message, "user closed the SDK UI, backed to game UI");
}

TEST_F(ChannelLoginTest, CallbacksRunOnTheMainThreadOnlyAndANullPointerOnlyLogs) {
    LogCapture log;
    VelmorSdk::initSDK();
    JNIEnv* e = env();
    // Does the waiting half of settle by hand, because the test needs to look at the state between
    // the delivery and the frame that runs the callback.
    jclass cls = e->FindClass(kApi);
    jmethodID idle = e->GetStaticMethodID(cls, "testAwaitIdle", "(J)Z");
    ASSERT_TRUE(e->CallStaticBooleanMethod(cls, idle, static_cast<jlong>(5000)));
    ASSERT_FALSE(e->ExceptionCheck());
    e->DeleteLocalRef(cls);
    EXPECT_FALSE(VLSdk::s_inited);  // delivered, but not run before the next frame
    engine::Director::instance().stepFrame(1.0f / 60.0f);
    EXPECT_TRUE(VLSdk::s_inited);

    // The callback pointer is static and shared with later tests. It is put back right after
    // settle, before the checks, and nothing between can leave the test early.
    auto saved = VelmorSdk::s_loginResultCallback.load();
    VelmorSdk::s_loginResultCallback.store(nullptr);
    log.clear();
    VelmorSdk::login(false);
    settle();
    VelmorSdk::s_loginResultCallback.store(saved);
    // The native entry logs the arrival even with no callback set, while the callback's own line
    // with the message is missing and the login state stays unchanged.
    EXPECT_EQ(log.count("nativeLoginResultCallback... code=0"), 1);
    EXPECT_FALSE(log.contains("msg=login ok"));
    EXPECT_FALSE(VLSdk::s_logined);
}

TEST_F(ChannelLoginTest, DefinedValuesComeFromThePlatform) {
    EXPECT_EQ(VelmorSdk::getDefinedInfo("Channel"), "VLM");
    // A value outside ASCII shows that the text survives the way into Java and back.
    VelmorSdk::setDefinedInfo("Channel", "渠道");
    EXPECT_EQ(VelmorSdk::getDefinedInfo("Channel"), "渠道");
    // An unknown key gives an empty string.
    EXPECT_EQ(VelmorSdk::getDefinedInfo("NoSuchKey"), "");
    // The values live in static state of the platform class, so the changed ones are put back for
    // the tests that follow.
    VelmorSdk::setDefinedInfo("Channel", "VLM");
    VelmorSdk::setDefinedInfo("proxyServerInfo", "10.0.0.1:8080");
    // The global client reads this value from the platform when asked, so setting it there is
    // enough.
    EXPECT_EQ(g_GlobalClient.getProxyServerInfo(), "10.0.0.1:8080");
    VelmorSdk::setDefinedInfo("proxyServerInfo", "");
    EXPECT_FALSE(vmOutputHasJniWarnings()) << vmOutput();
}

namespace {
// The platform class's defined values when its properties file is broken. A fresh class loader
// gives a fresh copy of the class, whose static initialisation reads the file named by the system
// property at that moment.
class PlatformPropertiesTest : public JvmFixture {
protected:
    // The value of `key` in the defined values of a fresh copy of the platform class, or "(failed)".
    std::string definedValueWithFile(const std::string& file, const char* key) {
        JNIEnv* e = env();
        // Every local reference made below belongs to this frame and is released by the single
        // PopLocalFrame at the end, which is why there are no separate deletes.
        if (e->PushLocalFrame(64) != JNI_OK) return "(failed)";
        // Every call is followed by an exception check, as checked JNI wants.
        auto failed = [e]() {
            // Returns whether the last call threw and clears the exception, since most JNI calls
            // are not allowed while one is pending.
            if (!e->ExceptionCheck()) return false;
            e->ExceptionClear();
            return true;
        };
        jclass system = e->FindClass("java/lang/System");
        jmethodID setProperty = e->GetStaticMethodID(
            system, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
        jmethodID clearProperty =
            e->GetStaticMethodID(system, "clearProperty", "(Ljava/lang/String;)Ljava/lang/String;");
        jstring name = e->NewStringUTF("velmora.platform.properties");
        jstring value = e->NewStringUTF(file.c_str());
        // Set before the class is loaded, because its static initialisation reads the property
        // only once.
        e->CallStaticObjectMethod(system, setProperty, name, value);
        failed();
        std::string result = "(failed)";
        jclass urlClass = e->FindClass("java/net/URL");
        // The trailing slash matters: URLClassLoader takes a URL that ends in a slash as a folder
        // of classes and any other as a jar file.
        jstring classesUrl =
            e->NewStringUTF((std::string("file:") + testing_paths::javaClasses() + "/").c_str());
        jobject url =
            e->NewObject(urlClass, e->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V"), classesUrl);
        if (!failed()) {
            jobjectArray urls = e->NewObjectArray(1, urlClass, url);
            jclass loaderClass = e->FindClass("java/net/URLClassLoader");
            // The null parent is what makes the copy fresh. With the usual application loader as
            // parent, loading would be delegated to it and return the class that is already
            // initialised.
            jobject loader = e->NewObject(
                loaderClass,
                e->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V"), urls,
                nullptr);
            // loadClass alone does not run the static initialisation; the field read below does.
            auto api = static_cast<jclass>(e->CallObjectMethod(
                loader, e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;"),
                e->NewStringUTF("com.velmora.platform.api.VelmorPlatformApi")));
            // Reading the field initialises the class without starting the platform thread.
            jobject defined = !failed() && api
                                  ? e->GetStaticObjectField(
                                        api, e->GetStaticFieldID(api, "DEFINED", "Ljava/util/Properties;"))
                                  : nullptr;
            // A static initialisation that throws shows up here as a pending exception, and the
            // result then stays "(failed)".
            if (!failed() && defined) {
                jclass properties = e->FindClass("java/util/Properties");
                auto v = static_cast<jstring>(e->CallObjectMethod(
                    defined,
                    e->GetMethodID(properties, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;"),
                    e->NewStringUTF(key)));
                if (!failed() && v) {
                    const char* chars = e->GetStringUTFChars(v, nullptr);
                    result = chars;
                    e->ReleaseStringUTFChars(v, chars);
                }
            }
        }
        // The property is global to the VM, so it is cleared on every way through from here, and
        // later copies of the class do not read this test's file.
        e->CallStaticObjectMethod(system, clearProperty, name);
        failed();
        // No reference has to outlive the frame: the text was already copied into result.
        e->PopLocalFrame(nullptr);
        return result;
    }
};
}  // namespace

TEST_F(PlatformPropertiesTest, ABadEscapeLeavesTheDefaults) {
    const std::string dir = ::testing::TempDir();
    std::ofstream(dir + "bad_platform.properties") << "VersionName=9.9\nChannel=\\uZZZZ\n";
    std::ofstream(dir + "good_platform.properties") << "Channel=TEST\n";
    EXPECT_EQ(definedValueWithFile(dir + "bad_platform.properties", "Channel"), "VLM");
    EXPECT_EQ(definedValueWithFile(dir + "bad_platform.properties", "VersionName"), "1.0.0");
    // Shows that the file named by the property is really read; without this, the two checks above
    // would also pass if no file were ever opened.
    EXPECT_EQ(definedValueWithFile(dir + "good_platform.properties", "Channel"), "TEST");
}
