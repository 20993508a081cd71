// The desktop publisher platform (java/com/velmora/platform/api) seen from the JVM tests.
#pragma once

#include <jni.h>

// The test executable is not a library the VM loaded: binds the callback class's natives to the
// library's functions (once per process).
void registerPlatformNatives(JNIEnv* env);
// Calls a static void test control of the platform stand-in (the test fails when it throws).
void platform(const char* method, const char* signature, ...);
// The outcome of the next platform logins.
void setLoginResult(int code, const char* a, const char* b, const char* msg, const char* sid);
// Waits until the platform thread has delivered its answers, then runs a frame so that the
// handed-over callbacks run on this (the main) thread.
void settle();
// How many times the platform's login was called since its last reset.
int platformLoginCalls();
