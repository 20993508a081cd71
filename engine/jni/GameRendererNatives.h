// The engine's natives of com/velmora/engine/GameRenderer (the Java renderer class), declared for
// code that registers them by hand (RegisterNatives in tests); the JVM itself finds them by their
// exported names. All run on the renderer's thread, which is the engine's main thread.
#pragma once

#include <jni.h>

extern "C" {

// One frame: the director's main loop (nothing while the animation is stopped).
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeRender(JNIEnv* env, jclass cls);
// Touches in view pixels, to the GL view (dropped, with a log line, before there is one).
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeTouchesBegin(JNIEnv* env, jclass cls,
                                                                               jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeTouchesEnd(JNIEnv* env, jclass cls, jint id,
                                                                             jfloat x, jfloat y);
// Parallel arrays of ids and positions; arrays of different lengths are refused with a log line.
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeTouchesMove(JNIEnv* env, jclass cls,
                                                                              jintArray ids, jfloatArray xs,
                                                                              jfloatArray ys);
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeTouchesCancel(JNIEnv* env, jclass cls,
                                                                                jintArray ids, jfloatArray xs,
                                                                                jfloatArray ys);
// Android key codes: 4 (back) and 82 (menu) go to the keypad dispatcher; true when a delegate
// got the key. Other codes: false.
JNIEXPORT jboolean JNICALL Java_com_velmora_engine_GameRenderer_nativeKeyDown(JNIEnv* env, jclass cls,
                                                                              jint keyCode);
// The application's background and foreground handlers (ignored, logged, before it exists).
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeOnPause(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeOnResume(JNIEnv* env, jclass cls);
// The input method: text (as UTF-8) and backspace to the attached delegate; its current text.
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeInsertText(JNIEnv* env, jclass cls,
                                                                             jstring text);
JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeDeleteBackward(JNIEnv* env, jclass cls);
JNIEXPORT jstring JNICALL Java_com_velmora_engine_GameRenderer_nativeGetContentText(JNIEnv* env, jclass cls);

}  // extern "C"
