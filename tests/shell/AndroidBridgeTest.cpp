// The Android bridge through a real JVM (-Xcheck:jni) and the helper class's desktop stand-in:
// each outgoing call with its arguments (Chinese included), a Java exception in every call, and
// the three natives.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/JniTestHelper.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/JvmFixture.h"
#include "support/LogCapture.h"

extern "C" {
// The names follow the JNI scheme of Java_, package, class and method. They are declared here only
// so that SetUp can take their addresses.
JNIEXPORT void JNICALL Java_com_thornquill_JniTestHelper_setPackageName(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_thornquill_JniTestHelper_exitApp(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_thornquill_JniTestHelper_getPathFromC(JNIEnv*, jclass);
}

namespace {

// Combines both fixtures by inheriting the JVM one and calling the static engine reset of the
// other, before and after each test. Tests call the bridge from C++ and then read back what the
// Java class recorded.
class AndroidBridgeTest : public JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        DirectorFixture::resetEngine();
        JNIEnv* e = env();
        m_class = e->FindClass(kJniTestHelperClass);
        ASSERT_NE(m_class, nullptr);
        // The test executable is no library the VM loaded: the natives are registered by hand.
        JNINativeMethod natives[] = {
            {const_cast<char*>("setPackageName"), const_cast<char*>("(Ljava/lang/String;)V"),
             reinterpret_cast<void*>(&Java_com_thornquill_JniTestHelper_setPackageName)},
            {const_cast<char*>("exitApp"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&Java_com_thornquill_JniTestHelper_exitApp)},
            {const_cast<char*>("getPathFromC"), const_cast<char*>("()V"),
             reinterpret_cast<void*>(&Java_com_thornquill_JniTestHelper_getPathFromC)},
        };
        // The count must match the number of entries in the table above; RegisterNatives returns 0
        // on success.
        ASSERT_EQ(e->RegisterNatives(m_class, natives, 3), 0);
        // The records are static on the Java side and outlive a test, so counts such as a single
        // agent start hold only after clearing them.
        callStatic("resetRecords", "()V");
    }
    void TearDown() override {
        // googletest runs TearDown even when an assertion in SetUp failed, so the class may still
        // be null. The reference is released before the base fixture is torn down.
        if (m_class) env()->DeleteLocalRef(m_class);
        DirectorFixture::resetEngine();
        JvmFixture::TearDown();
    }
    // A null argument selects the call without parameters, so this helper cannot pass a Java null.
    // A failed ASSERT leaves only this function; the calling test carries on.
    void callStatic(const char* name, const char* signature, jstring arg = nullptr) {
        jmethodID id = env()->GetStaticMethodID(m_class, name, signature);
        ASSERT_NE(id, nullptr) << name;
        if (arg)
            env()->CallStaticVoidMethod(m_class, id, arg);
        else
            env()->CallStaticVoidMethod(m_class, id);
        ASSERT_FALSE(env()->ExceptionCheck()) << name;
    }
    // Uses EXPECT because the ASSERT macros need a function returning void. A null array gives an
    // empty list. Each element's local reference is released inside the loop, so long lists do not
    // pile up references.
    std::vector<std::string> records(const char* name) {
        jmethodID id = env()->GetStaticMethodID(m_class, name, "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(env()->CallStaticObjectMethod(m_class, id));
        EXPECT_FALSE(env()->ExceptionCheck()) << name;
        std::vector<std::string> out;
        for (jsize i = 0; array && i < env()->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env()->GetObjectArrayElement(array, i));
            EXPECT_FALSE(env()->ExceptionCheck());
            out.push_back(engine::JniHelper::jstring2string(s));
            env()->DeleteLocalRef(s);
        }
        if (array) env()->DeleteLocalRef(array);
        return out;
    }
    int count(const char* name) {
        jmethodID id = env()->GetStaticMethodID(m_class, name, "()I");
        const int n = env()->CallStaticIntMethod(m_class, id);
        EXPECT_FALSE(env()->ExceptionCheck()) << name;
        return n;
    }
    // Arms the named Java method to throw when the bridge calls it, with the message "<method>
    // failed on purpose" that the exception test looks for.
    void throwIn(const char* method) {
        jstring name = env()->NewStringUTF(method);
        callStatic("testThrowIn", "(Ljava/lang/String;)V", name);
        env()->DeleteLocalRef(name);
    }

    jclass m_class = nullptr;
};

TEST_F(AndroidBridgeTest, OutgoingCallsReachTheHelperClassWithTheirArguments) {
    showTipDialog("提示", "是否关闭程序");
    // The folder and file name are joined without a separator, as the recorded path shows, so the
    // folder has to bring its own trailing slash.
    g_updateApk("/data/thornquill/", "thornquill.apk");
    g_GlobalClient.startAgen();
    EXPECT_EQ(records("recordedDialogs"), std::vector<std::string>{"提示|是否关闭程序"});
    EXPECT_EQ(records("recordedApks"), std::vector<std::string>{"/data/thornquill/thornquill.apk"});
    EXPECT_EQ(count("recordedAgentStarts"), 1);
    EXPECT_FALSE(getSDPath().empty());
    // exit records the call and asks the director to end on the main thread.
    engine::Director& director = engine::Director::instance();
    // The director needs a running scene first, or the null check at the end would prove nothing.
    // The exit is a request handled by later frames, hence the two steps after it.
    director.runWithScene(engine::Scene::create());
    director.stepFrame(1.0f / 60);
    g_exit();
    EXPECT_EQ(count("recordedExits"), 1);
    director.stepFrame(1.0f / 60);
    director.stepFrame(1.0f / 60);
    EXPECT_EQ(director.getRunningScene(), nullptr);
}

// Lambdas without captures convert to plain function pointers, which lets the table hold calls of
// different shapes. getSDPath also has a result to check: it falls back to an empty string when
// Java throws.
TEST_F(AndroidBridgeTest, AJavaExceptionInAnyCallIsLoggedAndCleared) {
    struct Case {
        const char* method;
        void (*call)();
    } cases[] = {
        {"showTipDialog", [] { showTipDialog("错误", "x"); }},
        {"getSDPath", [] { EXPECT_EQ(getSDPath(), ""); }},
        {"updateApk", [] { g_updateApk("/a/", "b.apk"); }},
        {"exit", [] { g_exit(); }},
        {"startAgen", [] { g_startAgen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        throwIn(c.method);
        LogCapture log;
        c.call();
        // An exception left pending would make most later JNI calls illegal, including the ones
        // that set up the next case.
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_TRUE(log.contains(std::string(c.method) + " failed on purpose")) << c.method;
    }
    // The armed exit threw instead of recording, so no exit may be counted.
    EXPECT_EQ(count("recordedExits"), 0);
}

TEST_F(AndroidBridgeTest, NativesLogThePackageNameEndTheDirectorAndReadThePath) {
    LogCapture log;
    jstring name = env()->NewStringUTF("com.thornquill.game");
    callStatic("setPackageName", "(Ljava/lang/String;)V", name);
    env()->DeleteLocalRef(name);
    EXPECT_TRUE(log.contains("packageName: com.thornquill.game"));
    setPathFromC("/sdcard/thornquill");
    EXPECT_EQ(getPathFromC(), "/sdcard/thornquill");
    // Only has to run through the registered native without a Java exception, which callStatic
    // checks; the value itself was compared just above.
    callStatic("getPathFromC", "()V");
    engine::Director& director = engine::Director::instance();
    director.runWithScene(engine::Scene::create());
    director.stepFrame(1.0f / 60);
    // The same ending as g_exit, but started from the Java side, and it too takes effect in the
    // frames that follow.
    callStatic("exitApp", "()V");
    director.stepFrame(1.0f / 60);
    director.stepFrame(1.0f / 60);
    EXPECT_EQ(director.getRunningScene(), nullptr);
}

}  // namespace
