// The application's helper class as a desktop stand-in. The library calls its static methods (tip
// dialog, storage path, package install, exit, agent start); the three natives are the library's.
// A tip dialog is a real dialog when the host runs a window (system property
// "thornquill.dialogs" = "window") and a log line otherwise. Package installs, exits and agent
// starts are logged and recorded for tests (the recorded* methods).
package com.thornquill;

import java.awt.GraphicsEnvironment;
import java.util.ArrayList;
import java.util.List;

public final class JniTestHelper {
    private JniTestHelper() {}

    public static native void setPackageName(String name);
    public static native void exitApp();
    public static native void getPathFromC();

    // The close confirmation's title: confirming it ends the program.
    static final String CONFIRM_TITLE = "\u63d0\u793a";

    private static final Object LOCK = new Object();
    private static final List<String> dialogs = new ArrayList<>();
    private static final List<String> apks = new ArrayList<>();
    private static int exits;
    private static int agentStarts;
    private static String throwIn = "";

    // A failure the test asked for: the named method throws once.
    private static void failIfAsked(String method) {
        synchronized (LOCK) {
            if (!throwIn.equals(method)) return;
            throwIn = "";
        }
        throw new IllegalStateException(method + " failed on purpose");
    }

    private static boolean windowed() {
        return "window".equals(System.getProperty("thornquill.dialogs")) && !GraphicsEnvironment.isHeadless();
    }

    private static void log(String text) {
        System.out.println("JniTestHelper: " + text);
        System.out.flush();
    }

    public static void showTipDialog(String title, String message) {
        failIfAsked("showTipDialog");
        synchronized (LOCK) {
            dialogs.add(title + "|" + message);
        }
        log("tip dialog \"" + title + "\": " + message);
        if (!windowed()) return;
        // The render thread keeps drawing while the dialog waits for its answer.
        Thread t = new Thread(() -> showDialog(title, message), "tip-dialog");
        t.setDaemon(true);
        t.start();
    }

    private static void showDialog(String title, String message) {
        try {
            if (CONFIRM_TITLE.equals(title)) {
                int answer = javax.swing.JOptionPane.showConfirmDialog(null, message, title,
                        javax.swing.JOptionPane.YES_NO_OPTION);
                if (answer == javax.swing.JOptionPane.YES_OPTION) {
                    log("close confirmed");
                    exitApp();
                }
            } else {
                javax.swing.JOptionPane.showMessageDialog(null, message, title,
                        javax.swing.JOptionPane.WARNING_MESSAGE);
            }
        } catch (Throwable e) {
            log("the dialog cannot be shown: " + e);
        }
    }

    // The phone's external storage; on the desktop the property "thornquill.sdpath", else the
    // temporary folder.
    public static String getSDPath() {
        failIfAsked("getSDPath");
        return System.getProperty("thornquill.sdpath", System.getProperty("java.io.tmpdir"));
    }

    // The installer hand-off: the package at folder + fileName would be installed.
    public static void updateApk(String folder, String fileName) {
        failIfAsked("updateApk");
        String path = folder + fileName;
        synchronized (LOCK) {
            apks.add(path);
        }
        log("updateApk " + path + (new java.io.File(path).isFile() ? "" : " (missing)"));
    }

    public static void exit() {
        failIfAsked("exit");
        synchronized (LOCK) {
            exits++;
        }
        log("exit");
        exitApp();
    }

    public static void startAgen() {
        failIfAsked("startAgen");
        synchronized (LOCK) {
            agentStarts++;
        }
        log("startAgen");
    }

    // Test controls.
    public static String[] recordedDialogs() {
        synchronized (LOCK) {
            return dialogs.toArray(new String[0]);
        }
    }

    public static String[] recordedApks() {
        synchronized (LOCK) {
            return apks.toArray(new String[0]);
        }
    }

    public static int recordedExits() {
        synchronized (LOCK) {
            return exits;
        }
    }

    public static int recordedAgentStarts() {
        synchronized (LOCK) {
            return agentStarts;
        }
    }

    public static void testThrowIn(String method) {
        synchronized (LOCK) {
            throwIn = method;
        }
    }

    public static void resetRecords() {
        synchronized (LOCK) {
            throwIn = "";
            dialogs.clear();
            apks.clear();
            exits = 0;
            agentStarts = 0;
        }
    }
}
