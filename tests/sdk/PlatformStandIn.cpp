// The desktop platform stand-in seen from the tests: its natives bound to this executable, its
// test controls, and waiting for its thread.
#include "PlatformStandIn.h"

#include <gtest/gtest.h>

#include <cstdarg>

#include "engine/platform/Director.h"
#include "support/JvmFixture.h"

extern "C" {
// The table in registerPlatformNatives takes the addresses of these functions, so the names must
// match the exported ones exactly or the link fails. C linkage carries no parameter types: a wrong
// parameter list here would still link and go wrong when Java makes the call.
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
const char* const kApi = "com/velmora/platform/api/VelmorPlatformApi";
}  // namespace

// The test executable is not a library the VM loaded: its natives are registered by hand, with
// the exact names and signatures the Java class declares.
void registerPlatformNatives(JNIEnv* env) {
    // Set after a successful registration, so a call that stops at one of the assertions leaves it
    // false and the next call tries again.
    static bool done = false;
    if (done) return;
    jclass cls = env->FindClass("com/velmora/platform/api/VelmorJniCallback");
    // A fatal assertion returns from this function alone, which is why it has to return void; the
    // calling test goes on with the failure recorded.
    ASSERT_NE(cls, nullptr);
    // A descriptor lists the Java parameters without the JNIEnv and jclass that the C function
    // also takes: "(ILjava/lang/String;)V" is one jint and one jstring, returning void. The casts
    // are there because the JDK's jni.h declares both text fields as plain char*.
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
    // The 5 is the number of entries in the table and has to change with it: too small leaves the
    // last natives unbound, too large reads past the array.
    ASSERT_EQ(env->RegisterNatives(cls, methods, 5), 0);
    env->DeleteLocalRef(cls);
    done = true;
}

// Calls a static test control of the platform stand-in.
void platform(const char* method, const char* signature, ...) {
    JNIEnv* env = JvmFixture::env();
    jclass cls = env->FindClass(kApi);
    ASSERT_NE(cls, nullptr);
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method;
    va_list args;
    va_start(args, signature);
    // The variadic arguments are passed on unchecked, so their number, order and types must agree
    // with the signature text given by the caller.
    env->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    // DeleteLocalRef is one of the JNI calls allowed while an exception is pending, so the
    // reference can be released before the check below.
    env->DeleteLocalRef(cls);
    ASSERT_FALSE(env->ExceptionCheck());
}

void setLoginResult(int code, const char* a, const char* b, const char* msg, const char* sid) {
    // These strings are created from native code with no Java method to return to, so nothing
    // frees the local references automatically; they are deleted one by one after the call.
    JNIEnv* env = JvmFixture::env();
    jstring ja = env->NewStringUTF(a), jb = env->NewStringUTF(b), jm = env->NewStringUTF(msg),
            js = env->NewStringUTF(sid);
    platform("testSetLoginResult",
             "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             static_cast<jint>(code), ja, jb, jm, js);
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
    // The cast matters because "(J)Z" makes the VM read a 64-bit long from the variadic arguments,
    // and a plain 5000 would be passed as an int. A false answer fails the test but does not leave
    // the function, so the frame below still runs.
    EXPECT_TRUE(env->CallStaticBooleanMethod(cls, id, static_cast<jlong>(5000)));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(cls);
    // Has to follow the wait: a frame run earlier would miss callbacks handed over after it.
    engine::Director::instance().stepFrame(1.0f / 60.0f);
}

int platformLoginCalls() {
    JNIEnv* env = JvmFixture::env();
    jclass cls = env->FindClass(kApi);
    jmethodID id = env->GetStaticMethodID(cls, "testLoginCalls", "()I");
    int calls = env->CallStaticIntMethod(cls, id);
    // An EXPECT, since the fatal assertions cannot be used in a function that returns a value.
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(cls);
    return calls;
}
