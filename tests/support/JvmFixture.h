// The JVM of a test process: one in-process Java VM per process (a VM cannot be created twice),
// started on first use with -Xcheck:jni and the built Java classes on its class path, and handed
// to the engine's JniHelper. Everything the VM prints goes through a hook, so a test can check
// that -Xcheck:jni had nothing to say. Tests derive from it (TEST_F(JvmFixture, ...)); each test
// starts with empty VM output and fails at its end when a JNI warning or error was printed.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

class JvmFixture : public ::testing::Test {
public:
    // The VM, created on the first call (a failure to create it aborts the test process, since no
    // JVM test can run without it). Any thread.
    static JavaVM* vm();
    // The calling thread's environment (the thread that created the VM is attached already).
    static JNIEnv* env();

    // What the VM printed (checked-JNI warnings, fatal errors, its own messages) since the last
    // clear. Any thread.
    static std::string vmOutput();
    static void clearVmOutput();
    // True when the output holds a checked-JNI warning or error.
    static bool vmOutputHasJniWarnings();

protected:
    void SetUp() override;
    void TearDown() override;
};
