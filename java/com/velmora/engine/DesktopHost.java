// What the desktop host adds to the Java side: loading the library as an application would
// (so JNI_OnLoad runs and the natives bind to this class loader), the surface set-up a phone's
// GL view would do, and the host's own tools (running a Lua file, saving a screenshot).
package com.velmora.engine;

import java.nio.charset.StandardCharsets;

public final class DesktopHost {
    private DesktopHost() {}

    // System.load from this class, so the natives of GameRenderer and the application's classes
    // resolve against the library.
    public static void loadLibrary(String path) { System.load(path); }

    // Java strings from the host's UTF-8 bytes (paths, typed text).
    public static String fromUtf8(byte[] bytes) { return new String(bytes, StandardCharsets.UTF_8); }

    // The stand-in for a phone's surface creation: window or headless renderer of the frame size
    // in pixels, resource and writable folders, minimum log priority (Android's 2..6).
    // False (logged) when the renderer cannot be made or a folder is unusable.
    public static native boolean nativeConfigure(boolean headless, int width, int height, String resources,
                                                 String writable, int logPriority);

    // Runs a Lua file in the running client; false when it is missing or raises an error.
    public static native boolean nativeRunLuaFile(String path);

    // Writes the last frame as a PNG; false (logged) on failure.
    public static native boolean nativeSaveScreenshot(String path);

    // The director's frame interval in seconds.
    public static native double nativeGetAnimationInterval();

    // False once the director has ended (nothing left to run) or never got a scene.
    public static native boolean nativeIsRunning();
}
