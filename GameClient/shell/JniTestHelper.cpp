// Calls to the application's helper class and its natives (see JniTestHelper.h).
#include "GameClient/shell/JniTestHelper.h"

#include <jni.h>

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Director.h"

using engine::JniHelper;
using engine::JniMethodInfo;

// Outgoing calls put a short-lived object on the stack that looks up a static Java method, makes
// the string arguments, calls it and checks for an exception, and its destructor deletes the local
// references. The void calls share two small wrappers, while the storage path uses the object
// directly because it needs the result. In the other direction, the exported JNI functions at the
// end turn Java arguments into plain C++ ones and hand them to the ordinary functions above them.
std::string g_strPathFromC;
const char* const kJniTestHelperClass = "com/thornquill/JniTestHelper";

namespace {
const char* const kTag = "shell";

// One static call: the lookup, the string arguments it makes and their deletion.
class HelperCall {
public:
    HelperCall(const char* method, const char* signature)
        : m_ok(JniHelper::getStaticMethodInfo(m_info, kJniTestHelperClass, method, signature)),
          m_method(method) {}
    ~HelperCall() {
        // A failed lookup leaves no class reference to delete, and no strings are made after one.
        if (!m_ok) return;
        for (jstring* ref : {&m_a, &m_b})
            if (*ref) m_info.env->DeleteLocalRef(*ref);
        m_info.env->DeleteLocalRef(m_info.classID);
    }
    // A copy would delete the same local references a second time.
    HelperCall(const HelperCall&) = delete;
    HelperCall& operator=(const HelperCall&) = delete;

    bool ok() const { return m_ok; }
    // Two string arguments; false (nothing called) when one cannot be made.
    bool strings(const char* a, const char* b) {
        // Both results are stored before the test, so if only one string was made the destructor
        // still deletes it.
        m_a = JniHelper::newStringUTF(a ? a : "");
        m_b = JniHelper::newStringUTF(b ? b : "");
        return m_a && m_b;
    }
    void callVoid() {
        // m_a is set only after strings() succeeded, so it tells the two-argument signature from
        // the empty one.
        if (m_a)
            m_info.env->CallStaticVoidMethod(m_info.classID, m_info.methodID, m_a, m_b);
        else
            m_info.env->CallStaticVoidMethod(m_info.classID, m_info.methodID);
        JniHelper::checkException(m_info.env, m_method);
    }
    std::string callString() {
        auto value =
            static_cast<jstring>(m_info.env->CallStaticObjectMethod(m_info.classID, m_info.methodID));
        // The exception check comes first because JNI does not allow string calls while an
        // exception is pending.
        if (JniHelper::checkException(m_info.env, m_method) || !value) return "";
        std::string text = JniHelper::jstring2string(value);
        m_info.env->DeleteLocalRef(value);
        return text;
    }

private:
    // Must stay declared before m_ok: members are initialised in declaration order, and m_ok's
    // initialiser fills this one.
    JniMethodInfo m_info;
    bool m_ok;
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* m_method;
    jstring m_a = nullptr;
    jstring m_b = nullptr;
};

void callTwoStrings(const char* method, const char* a, const char* b) {
    // The signature must match the Java declaration exactly, or the lookup fails and nothing is
    // called.
    HelperCall call(method, "(Ljava/lang/String;Ljava/lang/String;)V");
    if (call.ok() && call.strings(a, b)) call.callVoid();
}

void callNoArgs(const char* method) {
    HelperCall call(method, "()V");
    if (call.ok()) call.callVoid();
}
}  // namespace

void showTipDialog(const char* title, const char* message) {
    // Logged too: a dialog the Java side cannot show still leaves its text behind.
    ENGINE_LOGI(kTag, "tip dialog \"%s\": %s", title ? title : "", message ? message : "");
    callTwoStrings("showTipDialog", title, message);
}

std::string getSDPath() {
    HelperCall call("getSDPath", "()Ljava/lang/String;");
    return call.ok() ? call.callString() : std::string();
}

void g_updateApk(const char* folder, const char* fileName) {
    callTwoStrings("updateApk", folder, fileName);
}

void g_exit() {
    callNoArgs("exit");
}

void g_startAgen() {
    callNoArgs("startAgen");
}

void setPackageName(const char* name) {
    ENGINE_LOGI(kTag, "packageName: %s", name ? name : "");
}

void exitApp() {
    // Called from a Java thread: the director's state belongs to the main thread.
    engine::Director::instance().getMainThreadQueue().post([] { engine::Director::instance().end(); });
}

std::string getPathFromC() {
    return g_strPathFromC;
}

void setPathFromC(const char* path) {
    g_strPathFromC = path ? path : "";
}

extern "C" {
JNIEXPORT void JNICALL Java_com_thornquill_JniTestHelper_setPackageName(JNIEnv* env, jclass, jstring name) {
    if (!env || !name) {
        setPackageName("");
        return;
    }
    const char* chars = env->GetStringUTFChars(name, nullptr);
    if (!chars) {
        JniHelper::checkException(env, "setPackageName");
        return;
    }
    setPackageName(chars);
    // Released only now because setPackageName reads the characters directly while logging; it
    // keeps no pointer to them.
    env->ReleaseStringUTFChars(name, chars);
}

JNIEXPORT void JNICALL Java_com_thornquill_JniTestHelper_exitApp(JNIEnv*, jclass) {
    exitApp();
}

JNIEXPORT void JNICALL Java_com_thornquill_JniTestHelper_getPathFromC(JNIEnv*, jclass) {
    getPathFromC();
}
}
