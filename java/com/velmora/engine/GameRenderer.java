// The engine's renderer on the Java side: the natives the GL thread calls into libgame.so once a
// surface exists (initialisation, one frame, touches, keys, pause/resume, the input method), and
// the keyboard requests the engine makes back. On a phone a GLSurfaceView renderer calls these;
// on the desktop the host calls them through JNI in the same order.
package com.velmora.engine;

public final class GameRenderer {
    private GameRenderer() {}

    // Android key codes passed to nativeKeyDown.
    public static final int KEYCODE_BACK = 4;
    public static final int KEYCODE_MENU = 82;

    // Renderer initialisation with the surface size in pixels; called each time a surface is made.
    public static native void nativeInit(int width, int height);

    // Runs one frame of the engine.
    public static native void nativeRender();

    // Touches in view pixels (origin top-left, y down).
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    // Back and menu keys; true when the engine handled the key.
    public static native boolean nativeKeyDown(int keyCode);

    // Application sent to the background / brought back.
    public static native void nativeOnPause();
    public static native void nativeOnResume();

    // Input method: text typed, backspace, and the attached field's current text.
    public static native void nativeInsertText(String text);
    public static native void nativeDeleteBackward();
    public static native String nativeGetContentText();

    private static volatile boolean keyboardOpen;

    // Called by the engine when a text field attaches to or detaches from the input method.
    public static void openKeyboard() { keyboardOpen = true; }
    public static void closeKeyboard() { keyboardOpen = false; }
    public static boolean isKeyboardOpen() { return keyboardOpen; }
}
