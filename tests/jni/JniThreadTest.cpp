// JniHelper from threads the VM has not seen: getEnv attaches them, calls work there, and a
// thread that exits is detached (the VM forgets it) without any explicit call.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "support/JvmFixture.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

// Runs JNI calls on plain std::threads and compares what the VM reports about them. The two
// helpers ask the Java target class for the current thread's id and whether an id is still alive.
// The first test collects a worker's answers in captured locals, which the main thread reads after
// join. The second has several threads convert strings at once and counts failures in one atomic.
const char* const kTarget = "com/velmora/test/JniTarget";

// Lookup failure and a Java exception both give -1, so the callers' check for an id above 0
// catches either.
jlong currentJavaThreadId() {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kTarget, "currentThreadId", "()J")) return -1;
    jlong id = info.env->CallStaticLongMethod(info.classID, info.methodID);
    if (JniHelper::checkException(info.env, "currentThreadId")) id = -1;
    info.env->DeleteLocalRef(info.classID);
    return id;
}

// A failed lookup answers true, so the check after the join fails rather than passing without
// having asked the VM.
bool javaThreadAlive(jlong id) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kTarget, "isThreadAlive", "(J)Z")) return true;
    jboolean alive = info.env->CallStaticBooleanMethod(info.classID, info.methodID, id);
    JniHelper::checkException(info.env, "isThreadAlive");
    info.env->DeleteLocalRef(info.classID);
    return alive == JNI_TRUE;
}

TEST_F(JvmFixture, SecondThreadIsAttachedOnDemandAndDetachedAtExit) {
    const jlong mainId = currentJavaThreadId();
    ASSERT_GT(mainId, 0);
    jlong workerId = -1;
    JNIEnv* first = nullptr;
    JNIEnv* second = nullptr;
    std::string name;
    std::thread worker([&] {
        first = JniHelper::getEnv();
        second = JniHelper::getEnv();  // already attached: the same environment, no second attach
        workerId = currentJavaThreadId();
        name = [] {
            JniMethodInfo info;
            if (!JniHelper::getStaticMethodInfo(info, kTarget, "currentThreadName", "()Ljava/lang/String;")) {
                return std::string();
            }
            auto s = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
            if (JniHelper::checkException(info.env, "currentThreadName")) s = nullptr;
            std::string text = JniHelper::jstring2string(s);
            // This thread has no Java caller whose return would free local references; until it
            // detaches they go only by explicit deletion.
            info.env->DeleteLocalRef(s);
            info.env->DeleteLocalRef(info.classID);
            return text;
        }();
        // Seen by the VM while it runs.
        EXPECT_TRUE(javaThreadAlive(workerId));
    });
    worker.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // A JNIEnv belongs to one thread, so the worker's must differ from the fixture's.
    EXPECT_NE(first, env());
    ASSERT_GT(workerId, 0);
    EXPECT_NE(workerId, mainId);
    EXPECT_EQ(name, "engine-native");
    EXPECT_FALSE(javaThreadAlive(workerId)) << "the exited thread is still attached";
}

TEST_F(JvmFixture, ThreadsConvertStringsConcurrently) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &mismatches] {
            // The thread number makes text from another thread count as a mismatch, and the emoji
            // needs a surrogate pair in Java.
            const std::string text = "线程 " + std::to_string(t) + " 😀";
            for (int i = 0; i < kRounds; ++i) {
                jstring s = JniHelper::newStringUTF(text);
                if (!s || JniHelper::jstring2string(s) != text) mismatches.fetch_add(1);
                if (s) JniHelper::getEnv()->DeleteLocalRef(s);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
