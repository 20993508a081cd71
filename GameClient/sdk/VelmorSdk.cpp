// JNI calls to the platform API class and the five natives of its callback class.
#include "GameClient/sdk/VelmorSdk.h"

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

#include "GameClient/sdk/VelmorCallback.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Director.h"

using engine::JniHelper;
using engine::JniMethodInfo;

namespace velmorasdk {

// Carries the game's requests into static Java methods and brings the platform's results back. An
// outgoing function builds a JavaCall, which looks the method up, keeps the argument strings and
// frees its local references on leaving scope; a failed lookup ends the function early. In the
// other direction each native loads its callback pointer, copies the Java texts and queues the
// handler for the main thread. These pointers start with the channel login's handlers, so results
// arrive without any registration.
std::atomic<InitResultCallback> VelmorSdk::s_initResultCallback{&VelmorCallback::init_callback};
std::atomic<LoginResultCallback> VelmorSdk::s_loginResultCallback{&VelmorCallback::login_callback};
std::atomic<LogoutCallback> VelmorSdk::s_logoutCallback{&VelmorCallback::logout_callback};
std::atomic<PayCallback> VelmorSdk::s_payCallback{&VelmorCallback::pay_callback};
std::atomic<FloatMenuCallback> VelmorSdk::s_floatMenuCallback{&VelmorCallback::floatMenu_callback};

namespace {
const char* const kTag = "sdk";
// JNI writes class names with slashes instead of dots. Each JavaCall looks its method up in this
// class.
const char* const kApiClass = "com/velmora/platform/api/VelmorPlatformApi";

// One outgoing call: the method lookup plus every local reference it makes, deleted at the end.
class JavaCall {
public:
    // Initialising m_ok fills m_info as a side effect. The signature must match the Java method
    // exactly: "(Z)V" is one boolean in and nothing out.
    JavaCall(const char* method, const char* signature)
        : m_ok(JniHelper::getStaticMethodInfo(m_info, kApiClass, method, signature)), m_method(method) {}
    ~JavaCall() {
        // After a failed lookup there is no class reference to free, and callers have returned
        // before making any strings.
        if (!m_ok) return;
        // The runtime frees local references by itself only when native code returns to Java or
        // the thread detaches, so they are deleted here to keep them from piling up.
        for (jobject ref : m_refs) m_info.env->DeleteLocalRef(ref);
        m_info.env->DeleteLocalRef(m_info.classID);
    }
    // A copy would delete the same references a second time.
    JavaCall(const JavaCall&) = delete;
    JavaCall& operator=(const JavaCall&) = delete;

    bool ok() const { return m_ok; }
    JNIEnv* env() const { return m_info.env; }
    jclass cls() const { return m_info.classID; }
    jmethodID id() const { return m_info.methodID; }
    // The string stays valid until this JavaCall is destroyed. A failed conversion gives null,
    // which is not recorded and is passed to Java as null.
    jstring text(const std::string& value) {
        jstring s = JniHelper::newStringUTF(value);
        if (s) m_refs.push_back(s);
        return s;
    }
    // Clears an exception the Java method threw (logged); true when there was none.
    bool finished() { return !JniHelper::checkException(m_info.env, m_method); }
    std::string result(jobject value) {
        // finished() comes first so that a pending exception is cleared even when the value is
        // null; most JNI functions must not be called while one is pending.
        if (!finished() || !value) return "";
        m_refs.push_back(value);
        // The cast holds only for methods whose signature returns a String.
        return JniHelper::jstring2string(static_cast<jstring>(value));
    }

private:
    // Must stay declared before m_ok: members are initialised in declaration order, and the
    // initialiser of m_ok writes into this one.
    JniMethodInfo m_info;
    bool m_ok;
    // Not copied, so the name must outlive the call; the callers here pass string literals.
    const char* m_method;
    std::vector<jobject> m_refs;
};

void callVoid(const char* method) {
    JavaCall call(method, "()V");
    if (!call.ok()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.id());
    // Called for its side effect: an exception left pending would disturb the next JNI call on
    // this thread.
    call.finished();
}

void callBool(const char* method, bool value) {
    JavaCall call(method, "(Z)V");
    if (!call.ok()) return;
    // A variadic call does not convert to the Java parameter type, so the value is made a jboolean
    // explicitly.
    call.env()->CallStaticVoidMethod(call.cls(), call.id(),
                                     static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE));
    call.finished();
}

// Runs `task` on the engine's main thread at the start of the next frame.
void toMainThread(std::function<void()> task) {
    engine::Director::instance().runOnMainThread(std::move(task));
}
}  // namespace

void VelmorSdk::initSDK() {
    callVoid("initSDK");
}
void VelmorSdk::login(bool b) {
    callBool("login", b);
}
void VelmorSdk::logout() {
    callVoid("logout");
}

void VelmorSdk::doPay(float amount, const std::string& a, const std::string& b, const std::string& c) {
    JavaCall call("doPay", "(FLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ok()) return;
    jstring ja = call.text(a), jb = call.text(b), jc = call.text(c);
    // The arguments must follow the order in the signature, F and then three strings, since
    // neither the compiler nor the variadic call checks them against it.
    call.env()->CallStaticVoidMethod(call.cls(), call.id(), static_cast<jfloat>(amount), ja, jb, jc);
    call.finished();
}

std::string VelmorSdk::getSessionId() {
    JavaCall call("getSessionId", "()Ljava/lang/String;");
    if (!call.ok()) return "";
    // The Java call runs while the argument is evaluated, so result() sees any exception it threw.
    // A missing method, an exception and a null value all end as "".
    return call.result(call.env()->CallStaticObjectMethod(call.cls(), call.id()));
}

void VelmorSdk::createFloatButton() {
    callVoid("createFloatButton");
}
void VelmorSdk::showFloatButton(bool visible) {
    callBool("showFloatButton", visible);
}
void VelmorSdk::destroyFloatButton() {
    callVoid("destroyFloatButton");
}

void VelmorSdk::notifyZone(const std::string& a, const std::string& b, const std::string& c) {
    JavaCall call("notifyZone", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ok()) return;
    jstring ja = call.text(a), jb = call.text(b), jc = call.text(c);
    call.env()->CallStaticVoidMethod(call.cls(), call.id(), ja, jb, jc);
    call.finished();
}

void VelmorSdk::destroy() {
    callVoid("destroy");
}

// Has no readiness test of its own; init_callback uses it to read "Channel" as soon as
// initialisation succeeds.
std::string VelmorSdk::getDefinedInfo(const std::string& key) {
    JavaCall call("getDefinedInfo", "(Ljava/lang/String;)Ljava/lang/String;");
    if (!call.ok()) return "";
    jstring jkey = call.text(key);
    // The returned std::string is built before the destructor of call deletes the key and the Java
    // result.
    return call.result(call.env()->CallStaticObjectMethod(call.cls(), call.id(), jkey));
}

void VelmorSdk::setDefinedInfo(const std::string& key, const std::string& value) {
    JavaCall call("setDefinedInfo", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ok()) return;
    jstring jkey = call.text(key), jvalue = call.text(value);
    call.env()->CallStaticVoidMethod(call.cls(), call.id(), jkey, jvalue);
    call.finished();
}

void VelmorSdk::enforceUpadte(const std::string& a, const std::string& b) {
    // The method is found by this exact spelling, so a change of name has to be made on the Java
    // side as well.
    JavaCall call("enforceUpadte", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ok()) return;
    jstring ja = call.text(a), jb = call.text(b);
    call.env()->CallStaticVoidMethod(call.cls(), call.id(), ja, jb);
    call.finished();
}

void VelmorSdk::quit() {
    callVoid("quit");
}

void VelmorSdk::openWeb(const std::string& url) {
    JavaCall call("openWeb", "(Ljava/lang/String;)V");
    if (!call.ok()) return;
    jstring jurl = call.text(url);
    call.env()->CallStaticVoidMethod(call.cls(), call.id(), jurl);
    call.finished();
}

}  // namespace velmorasdk

using velmorasdk::VelmorSdk;

// The natives. Texts are copied on the Java thread; the handler runs on the main thread.
extern "C" {

// The runtime can bind a native by its exported name, which is made of the Java package, class and
// method; renaming any of these breaks the link. The body runs on a Java thread and therefore
// leaves game state to the queued handler.
JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativeInitResultCallback(JNIEnv* env,
                                                                                                jclass,
                                                                                                jint code,
                                                                                                jstring msg) {
    ENGINE_LOGD(velmorasdk::kTag,
                "Java_com_velmora_platform_api_VelmorJniCallback_nativeInitResultCallback... code=%d",
                static_cast<int>(code));
    // Loaded once, so the null test and the later call use the same pointer even if a setter
    // changes it in between. A result already queued still goes to the handler that was set when
    // it arrived.
    velmorasdk::InitResultCallback callback = VelmorSdk::s_initResultCallback.load();
    if (!callback) return;
    // The jstring is a local reference, valid only until this native returns, so its text has to
    // be copied before queuing.
    std::string text = JniHelper::jstring2string(msg);
    ENGINE_LOGD(velmorasdk::kTag, "msg=%s", text.c_str());
    int value = code;
    // The lambda owns its copy of the text; the pointer given to the handler is good only during
    // that call, and a handler that needs the text longer must copy it.
    velmorasdk::toMainThread([callback, value, text] { callback(value, text.c_str()); });
}

JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativeLoginResultCallback(
    JNIEnv* env, jclass, jint code, jstring a, jstring b, jstring msg) {
    ENGINE_LOGD(velmorasdk::kTag,
                "Java_com_velmora_platform_api_VelmorJniCallback_nativeLoginResultCallback... code=%d",
                static_cast<int>(code));
    velmorasdk::LoginResultCallback callback = VelmorSdk::s_loginResultCallback.load();
    if (!callback) return;
    // Both texts are passed on in the same order, and login_callback hands them to CMyUC::login.
    std::string ta = JniHelper::jstring2string(a), tb = JniHelper::jstring2string(b);
    std::string text = JniHelper::jstring2string(msg);
    ENGINE_LOGD(velmorasdk::kTag, "msg=%s", text.c_str());
    int value = code;
    velmorasdk::toMainThread(
        [callback, value, ta, tb, text] { callback(value, ta.c_str(), tb.c_str(), text.c_str()); });
}

JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativeLogoutCallback(JNIEnv* env,
                                                                                            jclass, jint code,
                                                                                            jstring msg) {
    ENGINE_LOGD(velmorasdk::kTag,
                "Java_com_velmora_platform_api_VelmorJniCallback_nativeLogoutCallback... code=%d",
                static_cast<int>(code));
    // setLogoutCallback can redirect this result; with the initial handler it ends in
    // VelmorCallback::logout_callback.
    velmorasdk::LogoutCallback callback = VelmorSdk::s_logoutCallback.load();
    if (!callback) return;
    std::string text = JniHelper::jstring2string(msg);
    ENGINE_LOGD(velmorasdk::kTag, "msg=%s", text.c_str());
    int value = code;
    velmorasdk::toMainThread([callback, value, text] { callback(value, text.c_str()); });
}

JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativePayCallback(JNIEnv* env, jclass,
                                                                                         jint code,
                                                                                         jstring payWayName) {
    ENGINE_LOGD(velmorasdk::kTag,
                "Java_com_velmora_platform_api_VelmorJniCallback_nativePayCallback... code=%d",
                static_cast<int>(code));
    velmorasdk::PayCallback callback = VelmorSdk::s_payCallback.load();
    if (!callback) return;
    std::string text = JniHelper::jstring2string(payWayName);
    ENGINE_LOGD(velmorasdk::kTag, "payWayName=%s", text.c_str());
    int value = code;
    // The payment result follows the same route as the others, though its initial handler only
    // logs it.
    velmorasdk::toMainThread([callback, value, text] { callback(value, text.c_str()); });
}

JNIEXPORT void JNICALL Java_com_velmora_platform_api_VelmorJniCallback_nativeFloatMenuCallback(JNIEnv* env,
                                                                                               jclass,
                                                                                               jint code,
                                                                                               jstring msg) {
    ENGINE_LOGD(velmorasdk::kTag,
                "Java_com_velmora_platform_api_VelmorJniCallback_nativeFloatMenuCallback... code=%d",
                static_cast<int>(code));
    velmorasdk::FloatMenuCallback callback = VelmorSdk::s_floatMenuCallback.load();
    if (!callback) return;
    std::string text = JniHelper::jstring2string(msg);
    ENGINE_LOGD(velmorasdk::kTag, "msg=%s", text.c_str());
    int value = code;
    // Codes such as -700 and -701 pass through unchanged; telling them apart is left to the
    // handler.
    velmorasdk::toMainThread([callback, value, text] { callback(value, text.c_str()); });
}

}  // extern "C"
