// The host's Java VM and the JNI calls into the library's natives (see JavaSide.h).
#include "JavaSide.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "HostLog.h"

namespace {

// Slashed names, as FindClass wants them. start turns both into the class references that the
// calls below are made on.
const char* const kRendererClass = "com/velmora/engine/GameRenderer";
const char* const kDesktopClass = "com/velmora/engine/DesktopHost";

// The VM's own messages (checked-JNI warnings among them) go to standard error as they are.
int vmPrint(FILE*, const char* format, va_list args) {
    return std::vfprintf(stderr, format, args);
}

}  // namespace

bool JavaSide::start(const std::string& classPath, const std::vector<std::string>& extraOptions,
                     std::string* error) {
    // The options below point into these strings, so the vector is filled completely before any
    // c_str() is taken; growing it later could leave the pointers dangling. It must also live
    // until JNI_CreateJavaVM has returned.
    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    // The host handles SIGINT and SIGTERM itself (a normal end); the VM keeps SEGV and friends.
    texts.push_back("-Xrs");
    for (const auto& o : extraOptions) texts.push_back(o);
    // One slot more than there are texts, for the vfprintf hook: with no extra options there are
    // two texts and three slots, the last being the hook.
    std::vector<JavaVMOption> options(texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        options[i].optionString = const_cast<char*>(texts[i].c_str());
        options[i].extraInfo = nullptr;
    }
    // "vfprintf" is an option name JNI defines: extraInfo carries the function that the VM then
    // prints its messages through.
    options.back().optionString = const_cast<char*>("vfprintf");
    options.back().extraInfo = reinterpret_cast<void*>(&vmPrint);
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM doesn't know makes creation fail here instead of being passed over, so a
    // mistyped extra option shows up as an error.
    args.ignoreUnrecognized = JNI_FALSE;
    jint status = JNI_CreateJavaVM(&m_vm, reinterpret_cast<void**>(&m_env), &args);
    if (status != JNI_OK) {
        *error = "the Java VM could not be created (JNI_CreateJavaVM status " + std::to_string(status) + ")";
        return false;
    }
    // Called with no Java method on the stack, FindClass uses the system class loader, which
    // searches the class path set above. Each class is kept as a global reference, and the local
    // one is dropped at once.
    for (auto [name, slot] : {std::pair<const char*, jclass*>{kRendererClass, &m_renderer},
                              std::pair<const char*, jclass*>{kDesktopClass, &m_desktop}}) {
        jclass local = m_env->FindClass(name);
        if (!local) {
            // FindClass leaves an exception pending when it fails. It is cleared without printing,
            // because *error already tells the caller what is missing.
            m_env->ExceptionClear();
            *error = std::string("class ") + name + " not found on the class path " + classPath;
            return false;
        }
        *slot = static_cast<jclass>(m_env->NewGlobalRef(local));
        m_env->DeleteLocalRef(local);
    }
    return true;
}

// True means nothing was thrown. Otherwise the exception is logged under the given name and
// cleared, since most JNI functions must not be called while one is pending. callStatic ends with
// this check, so its callers can go on using JNI, for instance to delete their references.
bool JavaSide::checkException(const char* what) {
    if (!m_env->ExceptionCheck()) return true;
    hostLog('E', "%s threw:", what);
    m_env->ExceptionDescribe();  // prints the stack trace and clears the exception
    m_env->ExceptionClear();
    return false;
}

// Copies the bytes into a Java array and has the desktop class build the string from it.
// NewStringUTF would expect JNI's modified UTF-8, which encodes 4-byte characters differently. The
// caller owns the returned local reference and must delete it.
jstring JavaSide::makeString(const std::string& utf8) {
    // Through new String(bytes, UTF_8) in Java, so any UTF-8 (4-byte characters too) arrives intact.
    jbyteArray bytes = m_env->NewByteArray(static_cast<jsize>(utf8.size()));
    if (!bytes) {
        checkException("NewByteArray");
        return nullptr;
    }
    m_env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                              reinterpret_cast<const jbyte*>(utf8.data()));
    jvalue arg;
    arg.l = bytes;
    jvalue result;
    result.l = nullptr;
    bool ok = callStatic(m_desktop, "fromUtf8", "([B)Ljava/lang/String;", "object", &arg, &result);
    // Deleted by hand, here and in the other methods: this thread runs native code outside any
    // Java call, so no return to Java would free local references and they would pile up frame
    // after frame.
    m_env->DeleteLocalRef(bytes);
    return ok ? static_cast<jstring>(result.l) : nullptr;
}

// The one path by which this class calls Java methods. returnKind must agree with the return type
// in signature, as it picks the JNI call and the field of *result that is filled; anything but
// "void", "boolean" and "double" counts as an object. result may be null only for "void", and args
// only for a method without parameters.
bool JavaSide::callStatic(jclass cls, const char* name, const char* signature, const char* returnKind,
                          jvalue* args, jvalue* result) {
    jmethodID method = m_env->GetStaticMethodID(cls, name, signature);
    // A failed lookup leaves an exception pending, so it is logged and cleared here too, with the
    // name and signature in the message.
    if (!method) {
        std::string what = std::string("looking up ") + name + signature;
        checkException(what.c_str());
        return false;
    }
    if (std::strcmp(returnKind, "void") == 0) {
        m_env->CallStaticVoidMethodA(cls, method, args);
    } else if (std::strcmp(returnKind, "boolean") == 0) {
        result->z = m_env->CallStaticBooleanMethodA(cls, method, args);
    } else if (std::strcmp(returnKind, "double") == 0) {
        result->d = m_env->CallStaticDoubleMethodA(cls, method, args);
    } else {
        result->l = m_env->CallStaticObjectMethodA(cls, method, args);
    }
    return checkException(name);
}

// *madeString lets a caller tell a string that could not be made from a call that threw; both
// return false. The string is deleted after the call whether it worked or not.
bool JavaSide::callWithString(jclass cls, const char* name, const char* signature, const char* returnKind,
                              const std::string& utf8, jvalue* result, bool* madeString) {
    jstring text = makeString(utf8);
    if (madeString) *madeString = text != nullptr;
    if (!text) return false;
    jvalue arg;
    arg.l = text;
    bool ok = callStatic(cls, name, signature, returnKind, &arg, result);
    m_env->DeleteLocalRef(text);
    return ok;
}

// made separates the two failures: while it is false Java was never asked to load anything, and
// the message says so.
bool JavaSide::loadLibrary(const std::string& path, std::string* error) {
    bool made = false;
    bool ok = callWithString(m_desktop, "loadLibrary", "(Ljava/lang/String;)V", "void", path, nullptr, &made);
    if (!made)
        *error = "the library path could not be made a Java string";
    else if (!ok)
        *error = "the Java side could not load " + path;
    return ok;
}

// True needs three things: both strings made, no exception, and JNI_TRUE from the native. Either
// string may be null at the end, so each is deleted only if it exists.
bool JavaSide::configure(bool headless, int width, int height, const std::string& resources,
                         const std::string& writable, int logPriority) {
    jstring res = makeString(resources);
    jstring wri = makeString(writable);
    bool ok = false;
    if (res && wri) {
        // The union fields must follow the signature (ZII, two strings, I) one by one, because the
        // "A" calls read each slot by the declared type and convert nothing.
        jvalue args[6];
        args[0].z = headless ? JNI_TRUE : JNI_FALSE;
        args[1].i = width;
        args[2].i = height;
        args[3].l = res;
        args[4].l = wri;
        args[5].i = logPriority;
        jvalue result;
        result.z = JNI_FALSE;
        ok = callStatic(m_desktop, "nativeConfigure", "(ZIILjava/lang/String;Ljava/lang/String;I)Z",
                        "boolean", args, &result) &&
             result.z == JNI_TRUE;
    }
    if (res) m_env->DeleteLocalRef(res);
    if (wri) m_env->DeleteLocalRef(wri);
    return ok;
}

bool JavaSide::init(int width, int height) {
    jvalue args[2];
    args[0].i = width;
    args[1].i = height;
    return callStatic(m_renderer, "nativeInit", "(II)V", "void", args, nullptr);
}

bool JavaSide::render() {
    return callStatic(m_renderer, "nativeRender", "()V", "void", nullptr, nullptr);
}

// Begin and end share this form with plain values; move and cancel go through touchArrays, since
// their natives take arrays.
bool JavaSide::touchOne(const char* name, int id, float x, float y) {
    jvalue args[3];
    args[0].i = id;
    args[1].f = x;
    args[2].f = y;
    return callStatic(m_renderer, name, "(IFF)V", "void", args, nullptr);
}

bool JavaSide::touchBegin(int id, float x, float y) {
    return touchOne("nativeTouchesBegin", id, x, y);
}
bool JavaSide::touchEnd(int id, float x, float y) {
    return touchOne("nativeTouchesEnd", id, x, y);
}

// Sends one touch as three arrays of length 1, in which the same index belongs to the same touch.
bool JavaSide::touchArrays(const char* name, int id, float x, float y) {
    jintArray ids = m_env->NewIntArray(1);
    jfloatArray xs = m_env->NewFloatArray(1);
    jfloatArray ys = m_env->NewFloatArray(1);
    bool ok = false;
    if (ids && xs && ys) {
        jint i = id;
        m_env->SetIntArrayRegion(ids, 0, 1, &i);
        m_env->SetFloatArrayRegion(xs, 0, 1, &x);
        m_env->SetFloatArrayRegion(ys, 0, 1, &y);
        jvalue args[3];
        args[0].l = ids;
        args[1].l = xs;
        args[2].l = ys;
        ok = callStatic(m_renderer, name, "([I[F[F)V", "void", args, nullptr);
    } else {
        checkException("NewIntArray/NewFloatArray");
    }
    if (ids) m_env->DeleteLocalRef(ids);
    if (xs) m_env->DeleteLocalRef(xs);
    if (ys) m_env->DeleteLocalRef(ys);
    return ok;
}

bool JavaSide::touchMove(int id, float x, float y) {
    return touchArrays("nativeTouchesMove", id, x, y);
}
bool JavaSide::touchCancel(int id, float x, float y) {
    return touchArrays("nativeTouchesCancel", id, x, y);
}

// The result tells whether the call went through without an exception. What the native answered
// lands in the local result and is not passed on.
bool JavaSide::keyDown(int androidKeyCode) {
    jvalue arg;
    arg.i = androidKeyCode;
    jvalue result;
    result.z = JNI_FALSE;
    return callStatic(m_renderer, "nativeKeyDown", "(I)Z", "boolean", &arg, &result);
}

bool JavaSide::pause() {
    return callStatic(m_renderer, "nativeOnPause", "()V", "void", nullptr, nullptr);
}
bool JavaSide::resume() {
    return callStatic(m_renderer, "nativeOnResume", "()V", "void", nullptr, nullptr);
}

bool JavaSide::insertText(const std::string& utf8) {
    return callWithString(m_renderer, "nativeInsertText", "(Ljava/lang/String;)V", "void", utf8, nullptr);
}

bool JavaSide::deleteBackward() {
    return callStatic(m_renderer, "nativeDeleteBackward", "()V", "void", nullptr, nullptr);
}

// The && matters: false from the native and an exception both end as false, but only the exception
// is logged here.
bool JavaSide::runLuaFile(const std::string& path) {
    jvalue result;
    result.z = JNI_FALSE;
    return callWithString(m_desktop, "nativeRunLuaFile", "(Ljava/lang/String;)Z", "boolean", path, &result) &&
           result.z == JNI_TRUE;
}

bool JavaSide::saveScreenshot(const std::string& path) {
    jvalue result;
    result.z = JNI_FALSE;
    return callWithString(m_desktop, "nativeSaveScreenshot", "(Ljava/lang/String;)Z", "boolean", path,
                          &result) &&
           result.z == JNI_TRUE;
}

// 0 stands for a call that failed, so a caller can't tell it from a native that returned 0.
double JavaSide::animationInterval() {
    jvalue result;
    result.d = 0;
    if (!callStatic(m_desktop, "nativeGetAnimationInterval", "()D", "double", nullptr, &result)) return 0;
    return result.d;
}

// An exception reads as "not running", so a loop that goes on while this is true also ends when
// the call fails.
bool JavaSide::isRunning() {
    jvalue result;
    result.z = JNI_FALSE;
    return callStatic(m_desktop, "nativeIsRunning", "()Z", "boolean", nullptr, &result) &&
           result.z == JNI_TRUE;
}

// Asks the renderer class, not the desktop one. A failed call counts as closed.
bool JavaSide::isKeyboardOpen() {
    jvalue result;
    result.z = JNI_FALSE;
    return callStatic(m_renderer, "isKeyboardOpen", "()Z", "boolean", nullptr, &result) &&
           result.z == JNI_TRUE;
}
