// Static methods the JNI tests call from native code: arithmetic, strings described by their
// code points (so a test sees exactly what Java received), and thread bookkeeping.
package com.velmora.test;

import java.util.ArrayList;
import java.util.List;

public final class JniTarget {
    private JniTarget() {}

    public static int add(int a, int b) { return a + b; }

    public static void fail(String message) { throw new IllegalStateException(message); }

    // "U+4E2D U+1F600" for the code points of s; "null" for null.
    public static String codePoints(String s) {
        if (s == null) return "null";
        List<String> parts = new ArrayList<>();
        s.codePoints().forEach(c -> parts.add(String.format("U+%04X", c)));
        return String.join(" ", parts);
    }

    // A string from UTF-16 code units, so tests can build unpaired surrogates.
    public static String fromUnits(int[] units) {
        char[] chars = new char[units.length];
        for (int i = 0; i < units.length; ++i) chars[i] = (char) units[i];
        return new String(chars);
    }

    // Known strings built from escapes, independent of any source encoding.
    public static String chinese() { return "\u4e2d\u6587\u6d4b\u8bd5"; }
    public static String emoji() { return "a\ud83d\ude00b\ud840\udc00"; }

    public static String currentThreadName() { return Thread.currentThread().getName(); }
    public static long currentThreadId() { return Thread.currentThread().getId(); }

    // True while the VM still has a live thread with this id (attached threads included).
    public static boolean isThreadAlive(long id) {
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getId() == id && t.isAlive()) return true;
        }
        return false;
    }
}
