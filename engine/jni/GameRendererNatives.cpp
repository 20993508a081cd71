// The natives of the Java renderer class com/velmora/engine/GameRenderer that the engine owns:
// one frame, touches, the back and menu keys, pause and resume, and the input method. They run
// on the renderer's thread (the engine's main thread). The renderer-initialisation native is the
// application's (it creates the application object), so it is not here.
#include "engine/jni/GameRendererNatives.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/InputMethodDispatcher.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"

using engine::JniHelper;

namespace {

// Forwards calls from the Java renderer to the engine's director, GL view, keypad dispatcher,
// application and input-method dispatcher. Touches reach the view as parallel arrays of ids, x and
// y; the multi-touch natives first copy the Java arrays through readTouches. Touch calls without a
// view, and pause or resume calls without an application, are logged and dropped. The keyboard
// goes the other way: a hook installed by the first nativeRender calls static methods of the Java
// class.
const char* const kTag = "jni";
const char* const kRendererClass = "com/velmora/engine/GameRenderer";
const jint kKeyCodeBack = 4;   // Android KEYCODE_BACK
const jint kKeyCodeMenu = 82;  // Android KEYCODE_MENU

// Each touch native asks for the view anew and returns at once on null, so nothing is queued for a
// view that comes later.
engine::GLView* touchView() {
    engine::GLView* view = engine::Director::instance().getOpenGLView();
    if (!view) ENGINE_LOGW(kTag, "touch before the renderer was initialised: dropped");
    return view;
}

// Copies the three parallel arrays of a multi-touch call. False (logged) when one is missing or
// their lengths differ.
bool readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, std::vector<int>* outIds,
                 std::vector<float>* outXs, std::vector<float>* outYs) {
    // Must come before GetArrayLength, which needs a real array.
    if (!ids || !xs || !ys) {
        ENGINE_LOGE(kTag, "touch arrays missing: dropped");
        return false;
    }
    jsize n = env->GetArrayLength(ids);
    // One mismatch drops the whole call: 2 ids with 2 x and 1 y would otherwise read past the end
    // of ys.
    if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) {
        ENGINE_LOGE(kTag, "touch arrays of different lengths (%d ids, %d x, %d y): dropped",
                    static_cast<int>(n), static_cast<int>(env->GetArrayLength(xs)),
                    static_cast<int>(env->GetArrayLength(ys)));
        return false;
    }
    // GetIntArrayRegion writes jint while the caller wants int, so the ids go through this buffer
    // and are converted by the assign below.
    std::vector<jint> javaIds(static_cast<size_t>(n));
    outXs->resize(static_cast<size_t>(n));
    outYs->resize(static_cast<size_t>(n));
    // Empty arrays are not an error: the outputs become empty and the result is true, so callers
    // test for emptiness themselves. The region calls copy, so there is nothing to release
    // afterwards.
    if (n > 0) {
        env->GetIntArrayRegion(ids, 0, n, javaIds.data());
        env->GetFloatArrayRegion(xs, 0, n, outXs->data());
        env->GetFloatArrayRegion(ys, 0, n, outYs->data());
    }
    outIds->assign(javaIds.begin(), javaIds.end());
    return true;
}

// Points the input method's keyboard requests at the Java renderer (openKeyboard/closeKeyboard),
// as a phone's GL view would show its soft keyboard. Done once frames run, on this thread.
void bindKeyboardToJava() {
    // nativeRender comes here every frame, and the flag makes all calls but the first return at
    // once. A hook that other code sets later is therefore not overwritten. The flag has no lock
    // and relies on the single renderer thread.
    static bool s_bound = false;
    if (s_bound) return;
    s_bound = true;
    engine::InputMethodDispatcher::instance().setKeyboardHook([](bool open) {
        const char* method = open ? "openKeyboard" : "closeKeyboard";
        engine::JniMethodInfo info;
        // The method is looked up on each request, not cached. If the lookup fails, the request is
        // dropped.
        if (!JniHelper::getStaticMethodInfo(info, kRendererClass, method, "()V")) return;
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
        // Checked straight after the call, since few JNI functions may be used while a Java
        // exception is pending.
        JniHelper::checkException(info.env, method);
        // Local references otherwise last until the native returns to Java, so several keyboard
        // requests within one frame would pile them up.
        info.env->DeleteLocalRef(info.classID);
    });
}

using TouchHandler = void (engine::GLView::*)(int, const int[], const float[], const float[]);

// One finger's event (begin and end carry a single touch).
void passOneTouch(TouchHandler handle, jint id, jfloat x, jfloat y) {
    engine::GLView* view = touchView();
    if (!view) return;
    int ids[1] = {static_cast<int>(id)};
    float xs[1] = {x};
    float ys[1] = {y};
    (view->*handle)(1, ids, xs, ys);
}

// Every finger's event from Java's three parallel arrays; arrays that do not match are dropped.
void passTouches(TouchHandler handle, JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    engine::GLView* view = touchView();
    std::vector<int> i;
    std::vector<float> x, y;
    if (!view || !readTouches(env, ids, xs, ys, &i, &x, &y) || i.empty()) return;
    (view->*handle)(static_cast<int>(i.size()), i.data(), x.data(), y.data());
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeRender(JNIEnv*, jclass) {
    // Bound before the loop runs, so a delegate attached during the very first frame can already
    // open the keyboard.
    bindKeyboardToJava();
    engine::Director::instance().mainLoop();
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                               jfloat x, jfloat y) {
    passOneTouch(&engine::GLView::handleTouchesBegin, id, x, y);
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                             jfloat x, jfloat y) {
    passOneTouch(&engine::GLView::handleTouchesEnd, id, x, y);
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                              jintArray ids, jfloatArray xs,
                                                                              jfloatArray ys) {
    passTouches(&engine::GLView::handleTouchesMove, env, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                                jintArray ids, jfloatArray xs,
                                                                                jfloatArray ys) {
    passTouches(&engine::GLView::handleTouchesCancel, env, ids, xs, ys);
}

// The result tells Java whether the key was used. Code 4 with one registered delegate gives
// JNI_TRUE; with no delegate, for any code other than 4 and 82, or for a key sent from inside a
// key handler, it is JNI_FALSE.
JNIEXPORT jboolean JNICALL Java_com_velmora_engine_GameRenderer_nativeKeyDown(JNIEnv*, jclass, jint keyCode) {
    engine::KeypadDispatcher* keypad = engine::Director::instance().getKeypadDispatcher();
    bool handled = false;
    if (keyCode == kKeyCodeBack) {
        handled = keypad->dispatchKeypad(engine::KeypadKey::Back);
    } else if (keyCode == kKeyCodeMenu) {
        handled = keypad->dispatchKeypad(engine::KeypadKey::Menu);
    }
    return handled ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeOnPause(JNIEnv*, jclass) {
    engine::Application* app = engine::Application::shared();
    if (!app) {
        ENGINE_LOGW(kTag, "pause before the application exists: ignored");
        return;
    }
    app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeOnResume(JNIEnv*, jclass) {
    engine::Application* app = engine::Application::shared();
    if (!app) {
        ENGINE_LOGW(kTag, "resume before the application exists: ignored");
        return;
    }
    app->applicationWillEnterForeground();
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeInsertText(JNIEnv*, jclass, jstring text) {
    std::string utf8 = JniHelper::jstring2string(text);
    if (utf8.empty()) return;
    // The length is in bytes, not characters, and the pointer is valid only until utf8 goes out of
    // scope at the end of this call.
    engine::InputMethodDispatcher::instance().dispatchInsertText(utf8.c_str(), utf8.size());
}

JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeDeleteBackward(JNIEnv*, jclass) {
    engine::InputMethodDispatcher::instance().dispatchDeleteBackward();
}

JNIEXPORT jstring JNICALL Java_com_velmora_engine_GameRenderer_nativeGetContentText(JNIEnv*, jclass) {
    const char* text = engine::InputMethodDispatcher::instance().getContentText();
    // A null from the delegate's side is turned into an empty string, so newStringUTF gets a real
    // pointer in either case.
    return JniHelper::newStringUTF(text ? text : "");
}

}  // extern "C"
