// The Android bridge: calls into the application's helper class com/thornquill/JniTestHelper (tip
// dialog, storage path, package install, exit, agent start) and the three natives that class
// declares. Every call is a no-op (an empty string for getSDPath) when the Java side is missing or
// throws; the exception is logged and cleared. Outgoing calls: main (render) thread.
#pragma once

#include <string>

// The path the Java side may fetch with getPathFromC; empty at load.
extern std::string g_strPathFromC;

// The Java class every call of this bridge goes to.
extern const char* const kJniTestHelperClass;  // "com/thornquill/JniTestHelper"

void showTipDialog(const char* title, const char* message);
std::string getSDPath();
void g_updateApk(const char* folder, const char* fileName);
void g_exit();
void g_startAgen();

// The natives' bodies.
void setPackageName(const char* name);
void exitApp();
std::string getPathFromC();
void setPathFromC(const char* path);
