// The publisher platform's callback class: its natives report the platform's results back to the
// library (which hands each one over to the engine's main thread).
package com.velmora.platform.api;

public final class VelmorJniCallback {
    private VelmorJniCallback() {}

    public static native void nativeInitResultCallback(int code, String msg);

    public static native void nativeLoginResultCallback(int code, String a, String b, String msg);

    public static native void nativeLogoutCallback(int code, String msg);

    public static native void nativePayCallback(int code, String payWayName);

    public static native void nativeFloatMenuCallback(int code, String msg);
}
