// The engine's bridge to the Java side: it keeps the Java VM handed over at library load, gives
// each thread its JNI environment (attaching native threads on first use and detaching them when
// they exit), finds static and instance methods, and converts strings between the engine's UTF-8
// and Java strings so that Chinese and supplementary characters survive both ways.
#pragma once

#include <jni.h>

#include <string>

namespace engine {

// A method found by JniHelper. `classID` is a local reference owned by the caller, who deletes
// it (env->DeleteLocalRef(info.classID)) once done; `env` belongs to the calling thread only.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    // Stores the VM (from JNI_OnLoad or the process that created it). Null forgets it. Any thread.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment. A thread the VM does not know yet is attached (as a
    // daemon, so it never holds the VM up) and detached automatically when it exits. Null, with
    // a log line, when there is no VM or attaching fails.
    static JNIEnv* getEnv();

    // Finds a static method by class ("com/velmora/engine/GameRenderer"), name and JNI signature.
    // False when the class or method is missing: the failure is logged with the Java exception
    // text, the pending exception is cleared and `info` is left empty (nothing to delete).
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    // The same for an instance method.
    static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature);

    // The Java string as UTF-8 (supplementary characters as 4-byte sequences). Null gives "".
    // Unpaired surrogates become U+FFFD and are logged. Uses the calling thread's environment.
    static std::string jstring2string(jstring text);

    // A new Java string (a local reference the caller deletes) from UTF-8 text; modified UTF-8 is
    // accepted too. Malformed bytes become U+FFFD and are logged. Null when there is no
    // environment or the VM is out of memory (logged, exception cleared).
    static jstring newStringUTF(const std::string& text);
    static jstring newStringUTF(const char* text);

    // When a Java exception is pending: logs "<context>: <exception text>" at error priority,
    // clears it and returns true. False when none was pending.
    static bool checkException(JNIEnv* env, const char* context);
};

}  // namespace engine
