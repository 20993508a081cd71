// JniHelper against a real JVM: static method lookup (found, missing, wrong signature), exception
// reporting, and strings both ways with Chinese and supplementary characters, checked on the Java
// side by code point. The fixture fails any test that makes -Xcheck:jni complain.
#include <gtest/gtest.h>

#include <string>

#include "engine/jni/JniHelper.h"
#include "support/JvmFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

const char* const kTarget = "com/velmora/test/JniTarget";

// Calls JniTarget.codePoints(s) and returns what Java saw.
std::string javaCodePoints(jstring s) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kTarget, "codePoints",
                                        "(Ljava/lang/String;)Ljava/lang/String;")) {
        return "<lookup failed>";
    }
    auto result = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID, s));
    std::string text =
        JniHelper::checkException(info.env, "codePoints") ? "<exception>" : JniHelper::jstring2string(result);
    if (result) info.env->DeleteLocalRef(result);
    info.env->DeleteLocalRef(info.classID);
    return text;
}

// Calls a no-argument static String method of JniTarget.
std::string javaString(const char* method) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kTarget, method, "()Ljava/lang/String;"))
        return "<lookup failed>";
    auto result = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    JniHelper::checkException(info.env, method);
    std::string text = JniHelper::jstring2string(result);
    if (result) info.env->DeleteLocalRef(result);
    info.env->DeleteLocalRef(info.classID);
    return text;
}

TEST_F(JvmFixture, StaticMethodIsFoundAndCalled) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kTarget, "add", "(II)I"));
    EXPECT_EQ(info.env, env());
    ASSERT_NE(info.classID, nullptr);
    ASSERT_NE(info.methodID, nullptr);
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID, 40, 2), 42);
    EXPECT_FALSE(info.env->ExceptionCheck());
    info.env->DeleteLocalRef(info.classID);
}

TEST_F(JvmFixture, MissingStaticMethodLogsAndClearsTheException) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        const char* logged;  // the Java exception class named in the log line
    } cases[] = {
        {"com/velmora/test/NoSuchClass", "add", "(II)I", "NoClassDefFoundError"},
        {kTarget, "subtract", "(II)I", "NoSuchMethodError"},
        {kTarget, "add", "(JJ)J", "NoSuchMethodError"},  // right name, wrong signature
        {kTarget, "currentThreadName", "()V", "NoSuchMethodError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method + c.signature);
        LogCapture log;
        JniMethodInfo info;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature));
        EXPECT_EQ(info.env, nullptr);
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_FALSE(env()->ExceptionCheck());
        auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, engine::LogPriority::Error);
        EXPECT_EQ(lines[0].tag, "jni");
        EXPECT_NE(lines[0].text.find(c.className), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.logged), std::string::npos) << lines[0].text;
        // The environment is usable at once: the next lookup and call work.
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kTarget, "add", "(II)I"));
        EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID, 1, 2), 3);
        EXPECT_FALSE(info.env->ExceptionCheck());
        info.env->DeleteLocalRef(info.classID);
    }
}

TEST_F(JvmFixture, InstanceMethodLookupWorksAndFailsLikeStatic) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getMethodInfo(info, "java/lang/String", "length", "()I"));
    jstring s = JniHelper::newStringUTF("abc");
    EXPECT_EQ(info.env->CallIntMethod(s, info.methodID), 3);
    EXPECT_FALSE(info.env->ExceptionCheck());
    info.env->DeleteLocalRef(s);
    info.env->DeleteLocalRef(info.classID);

    LogCapture log;
    EXPECT_FALSE(JniHelper::getMethodInfo(info, "java/lang/String", "lengthOf", "()I"));
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(log.contains("java/lang/String.lengthOf()I not found"));
}

TEST_F(JvmFixture, ThrownExceptionIsLoggedAndCleared) {
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kTarget, "fail", "(Ljava/lang/String;)V"));
    jstring message = JniHelper::newStringUTF("boom 中文");
    info.env->CallStaticVoidMethod(info.classID, info.methodID, message);
    LogCapture log;
    EXPECT_TRUE(JniHelper::checkException(info.env, "JniTarget.fail"));
    EXPECT_FALSE(info.env->ExceptionCheck());
    EXPECT_TRUE(log.contains("JniTarget.fail: java.lang.IllegalStateException: boom 中文"));
    EXPECT_FALSE(JniHelper::checkException(info.env, "nothing pending"));
    info.env->DeleteLocalRef(message);
    info.env->DeleteLocalRef(info.classID);
}

TEST_F(JvmFixture, StringsRoundTripWithTheirCodePoints) {
    struct Case {
        std::string utf8;
        const char* codePoints;  // what Java must see
    } cases[] = {
        {"", ""},
        {"Hello, world",
         "U+0048 U+0065 U+006C U+006C U+006F U+002C U+0020 U+0077 U+006F U+0072 U+006C U+0064"},
        {"中文测试", "U+4E2D U+6587 U+6D4B U+8BD5"},
        {"测试服", "U+6D4B U+8BD5 U+670D"},
        {"a😀b", "U+0061 U+1F600 U+0062"},                  // supplementary: a surrogate pair in Java
        {"𠀀", "U+20000"},                                 // CJK extension B
        {std::string("a\0b", 3), "U+0061 U+0000 U+0062"},  // NUL is kept, not a terminator
        {"é€", "U+00E9 U+20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        LogCapture log;
        jstring s = JniHelper::newStringUTF(c.utf8);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(javaCodePoints(s), c.codePoints);
        EXPECT_EQ(JniHelper::jstring2string(s), c.utf8);
        env()->DeleteLocalRef(s);
        EXPECT_FALSE(log.contains("U+FFFD")) << "well-formed text must not be reported";
    }
}

TEST_F(JvmFixture, JavaMadeStringsArriveAsStandardUtf8) {
    EXPECT_EQ(javaString("chinese"), "中文测试");
    EXPECT_EQ(javaString("emoji"),
              "a\xF0\x9F\x98\x80"
              "b\xF0\xA0\x80\x80");
    EXPECT_EQ(JniHelper::jstring2string(nullptr), "");
}

TEST_F(JvmFixture, MalformedTextIsReplacedAndLogged) {
    // Native side: bytes that are not UTF-8 become U+FFFD, with a warning.
    {
        LogCapture log;
        jstring s = JniHelper::newStringUTF(std::string("ok\xFF\xC3", 4));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(javaCodePoints(s), "U+006F U+006B U+FFFD U+FFFD");
        env()->DeleteLocalRef(s);
        EXPECT_TRUE(log.contains("not valid UTF-8: 2 sequences replaced by U+FFFD"));
    }
    // Java side: an unpaired surrogate cannot be UTF-8; it becomes U+FFFD, with a warning.
    {
        JNIEnv* e = env();
        jint units[] = {0xD83D, 'x', 0xDE00};
        jintArray array = e->NewIntArray(3);
        e->SetIntArrayRegion(array, 0, 3, units);
        JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kTarget, "fromUnits", "([I)Ljava/lang/String;"));
        auto s = static_cast<jstring>(e->CallStaticObjectMethod(info.classID, info.methodID, array));
        ASSERT_FALSE(JniHelper::checkException(e, "fromUnits"));
        LogCapture log;
        EXPECT_EQ(JniHelper::jstring2string(s), "\xEF\xBF\xBDx\xEF\xBF\xBD");
        EXPECT_TRUE(log.contains("2 unpaired surrogates"));
        e->DeleteLocalRef(s);
        e->DeleteLocalRef(array);
        e->DeleteLocalRef(info.classID);
    }
}

TEST_F(JvmFixture, ModifiedUtf8FromOtherJniCodeIsAccepted) {
    // GetStringUTFChars hands out modified UTF-8: feeding it back must give the same string.
    jstring original = JniHelper::newStringUTF(std::string("z\0😀", 6));
    const char* modified = env()->GetStringUTFChars(original, nullptr);
    ASSERT_NE(modified, nullptr);
    EXPECT_EQ(std::string(modified), "z\xC0\x80\xED\xA0\xBD\xED\xB8\x80");
    jstring copy = JniHelper::newStringUTF(modified);
    env()->ReleaseStringUTFChars(original, modified);
    EXPECT_EQ(javaCodePoints(copy), "U+007A U+0000 U+1F600");
    env()->DeleteLocalRef(copy);
    env()->DeleteLocalRef(original);
}

TEST_F(JvmFixture, CheckedJniWarningsAreCaught) {
    // The fixture's own check must see a real -Xcheck:jni warning: make one on purpose (a JNI
    // call while an exception is pending), then clear it so this test passes.
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kTarget, "fail", "(Ljava/lang/String;)V"));
    info.env->CallStaticVoidMethod(info.classID, info.methodID, nullptr);
    jclass again = info.env->FindClass(kTarget);  // not allowed with an exception pending
    info.env->ExceptionClear();
    if (again) info.env->DeleteLocalRef(again);
    info.env->DeleteLocalRef(info.classID);
    EXPECT_TRUE(vmOutputHasJniWarnings()) << vmOutput();
    clearVmOutput();
}

}  // namespace
