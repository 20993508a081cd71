// JniHelper: the Java VM, per-thread environments, method lookup and string conversion.
#include "engine/jni/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/Utf16Conversion.h"

namespace engine {
namespace {

// Gives native code its JNIEnv, finds Java methods and moves text between UTF-8 and Java strings.
// setJavaVM must store a VM first, since getEnv reads it and the lookups and string conversions
// start from getEnv. A thread that getEnv attaches leaves the VM pointer in a pthread key, and
// that key's destructor detaches the thread at exit. Lookups and string creation pass their Java
// failures through checkException, which clears the pending exception before it logs, so callers
// can go on making JNI calls.
const char* const kTag = "jni";

// Atomic because one thread may read it in getEnv while another sets or clears it.
std::atomic<JavaVM*> s_javaVM{nullptr};

// Threads this helper attached carry their VM in this key; its destructor detaches them when
// the thread exits, so a worker never leaves a dead Java thread behind.
pthread_key_t s_attachedKey;
// Both setJavaVM and getEnv run this once-guard, so the key exists before the first
// pthread_setspecific whichever comes first.
pthread_once_t s_attachedKeyOnce = PTHREAD_ONCE_INIT;

// pthreads calls this on the exiting thread itself, which DetachCurrentThread needs. Threads that
// Java created, or that were attached elsewhere, get no value in the key and so are not detached
// here.
void detachExitingThread(void* vm) {
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void createAttachedKey() {
    pthread_key_create(&s_attachedKey, detachExitingThread);
}

// The exception's toString(), or a fixed text when even that fails. The exception must already
// have been cleared.
std::string describeThrowable(JNIEnv* env, jthrowable error) {
    std::string text = "(no description)";
    jclass objectClass = env->FindClass("java/lang/Object");
    if (!objectClass) {
        // Failures in here are cleared directly, not through checkException, which calls this
        // function and could recurse without end.
        env->ExceptionClear();
        return text;
    }
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto description = static_cast<jstring>(env->CallObjectMethod(error, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (description) {
            text = JniHelper::jstring2string(description);
        }
        if (description) env->DeleteLocalRef(description);
    } else {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(objectClass);
    return text;
}

bool findMethod(JniMethodInfo& info, const char* className, const char* methodName, const char* signature,
                bool isStatic) {
    // Emptied first, so that each failure return below leaves the caller no class reference to
    // delete.
    info = JniMethodInfo();
    const char* kind = isStatic ? "static method" : "method";
    if (!className || !methodName || !signature) {
        ENGINE_LOGE(kTag, "%s lookup with a null class, name or signature", kind);
        return false;
    }
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        ENGINE_LOGE(kTag, "%s %s.%s%s: no JNI environment", kind, className, methodName, signature);
        return false;
    }
    jclass classID = env->FindClass(className);
    if (!classID) {
        std::string context = std::string("class ") + className + " not found";
        // checkException logs the context with the Java error; the plain log covers a null result
        // with no exception pending.
        if (!JniHelper::checkException(env, context.c_str())) ENGINE_LOGE(kTag, "%s", context.c_str());
        return false;
    }
    jmethodID methodID = isStatic ? env->GetStaticMethodID(classID, methodName, signature)
                                  : env->GetMethodID(classID, methodName, signature);
    if (!methodID) {
        std::string context =
            std::string(kind) + " " + className + "." + methodName + signature + " not found";
        if (!JniHelper::checkException(env, context.c_str())) ENGINE_LOGE(kTag, "%s", context.c_str());
        env->DeleteLocalRef(classID);
        return false;
    }
    // From here the class reference is the caller's to delete; the failure path above deletes it
    // itself.
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    pthread_once(&s_attachedKeyOnce, createAttachedKey);
    s_javaVM.store(vm);
    ENGINE_LOGD(kTag, "Java VM %s", vm ? "set" : "cleared");
}

JavaVM* JniHelper::getJavaVM() {
    return s_javaVM.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = s_javaVM.load();
    if (!vm) {
        ENGINE_LOGE(kTag, "no Java VM: JNI_OnLoad has not run");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // Threads the VM already knows, Java ones included, leave here, so they are never marked for
    // detaching.
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        ENGINE_LOGE(kTag, "GetEnv failed with status %d", static_cast<int>(status));
        return nullptr;
    }
    JavaVMAttachArgs args;
    args.version = JNI_VERSION_1_4;
    args.name = const_cast<char*>("engine-native");
    args.group = nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares the first parameter as JNIEnv**, the desktop JDK's as void**, hence
    // the two calls.
    status = vm->AttachCurrentThreadAsDaemon(&env, &args);
#else
    status = vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args);
#endif
    if (status != JNI_OK || !env) {
        ENGINE_LOGE(kTag, "attaching the thread to the Java VM failed with status %d",
                    static_cast<int>(status));
        return nullptr;
    }
    pthread_once(&s_attachedKeyOnce, createAttachedKey);
    // A non-null value is what makes pthreads run the key's destructor at thread exit.
    pthread_setspecific(s_attachedKey, vm);
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    return findMethod(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
    return findMethod(info, className, methodName, signature, false);
}

std::string JniHelper::jstring2string(jstring text) {
    if (!text) return std::string();
    JNIEnv* env = getEnv();
    if (!env) return std::string();
    // GetStringLength counts UTF-16 units, not characters: a single supplementary character gives
    // 2.
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    std::string result;
    size_t replaced = utf16ToUtf8(units.data(), units.size(), &result);
    if (replaced) {
        ENGINE_LOGW(kTag, "Java string of %d units has %zu unpaired surrogates (replaced by U+FFFD)",
                    static_cast<int>(length), replaced);
    }
    return result;
}

jstring JniHelper::newStringUTF(const std::string& text) {
    JNIEnv* env = getEnv();
    if (!env) return nullptr;
    std::u16string units;
    size_t replaced = utf8ToUtf16(text.data(), text.size(), &units);
    if (replaced) {
        ENGINE_LOGW(kTag, "text of %zu bytes is not valid UTF-8: %zu sequences replaced by U+FFFD",
                    text.size(), replaced);
    }
    // jsize is a signed 32-bit integer, so a larger count would not survive the cast below.
    if (units.size() > static_cast<size_t>(INT_MAX)) {
        ENGINE_LOGE(kTag, "text of %zu bytes is too long for a Java string", text.size());
        return nullptr;
    }
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!result) {
        if (!checkException(env, "NewString")) ENGINE_LOGE(kTag, "NewString failed");
        return nullptr;
    }
    return result;
}

jstring JniHelper::newStringUTF(const char* text) {
    return newStringUTF(std::string(text ? text : ""));
}

bool JniHelper::checkException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    // Cleared before describing it, because calls such as FindClass and CallObjectMethod must not
    // be made with an exception pending; the local reference keeps the throwable usable.
    env->ExceptionClear();
    std::string description = error ? describeThrowable(env, error) : std::string("(unknown exception)");
    if (error) env->DeleteLocalRef(error);
    ENGINE_LOGE(kTag, "%s: %s", context ? context : "Java exception", description.c_str());
    return true;
}

}  // namespace engine
