// The publisher platform as a desktop stand-in. Defined values come from a properties file (the
// path in the system property "velmora.platform.properties", else "velmora_platform.properties" in
// the working directory when it exists) over built-in defaults. The platform initialises itself on
// the first call the library makes, and answers initialisation, login, logout and payment through
// VelmorJniCallback from its own thread, as a phone's platform does. The outcomes can be set by
// tests (the test* methods), which also wait for the platform thread to go idle.
package com.velmora.platform.api;

import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.io.InputStreamReader;
import java.io.Reader;
import java.io.File;
import java.util.HashSet;
import java.util.Properties;
import java.util.Set;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

public final class VelmorPlatformApi {
    private VelmorPlatformApi() {}

    private static final Object LOCK = new Object();
    private static final ExecutorService PLATFORM_THREAD = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "velmor-platform");
        t.setDaemon(true);
        return t;
    });
    private static Future<?> lastTask;

    private static final Properties DEFINED = loadDefinedValues();
    private static boolean started;
    private static int initCode = 0;
    private static String initMsg = "init ok";
    private static int loginCode = 0;
    private static String loginA = "desktop-user";
    private static String loginB = "desktop-token";
    private static String loginMsg = "login ok";
    private static String nextSessionId = "desktop-session-0001";
    private static String sessionId = "";
    private static int payCode = 0;
    private static String payWayName = "desktop";
    private static boolean floatButtonCreated;
    private static boolean floatButtonVisible;
    private static int loginCalls;

    private static final Set<String> FAILING = new HashSet<>();

    // Throws when a test asked `method` to fail (once), as a broken platform would.
    private static void faultPoint(String method) {
        synchronized (LOCK) {
            if (!FAILING.remove(method)) return;
        }
        throw new IllegalStateException("platform failure in " + method);
    }

    private static Properties loadDefinedValues() {
        Properties values = new Properties();
        values.setProperty("Channel", "VLM");
        values.setProperty("VersionName", "1.0.0");
        values.setProperty("UUID", "00000000-0000-0000-0000-000000000000");
        values.setProperty("PushTag", "desktop");
        values.setProperty("WifiState", "1");
        values.setProperty("proxyServerInfo", "");
        String path = System.getProperty("velmora.platform.properties");
        if (path == null && new File("velmora_platform.properties").isFile()) path = "velmora_platform.properties";
        if (path != null) {
            // Read whole before anything is taken: a file that cannot be read (or has a malformed
            // escape such as \\uZZZZ) leaves every default in place instead of failing the class.
            Properties loaded = new Properties();
            try (InputStream in = new FileInputStream(path);
                 Reader reader = new InputStreamReader(in, StandardCharsets.UTF_8)) {
                loaded.load(reader);
                values.putAll(loaded);
            } catch (IOException | IllegalArgumentException e) {
                System.err.println("VelmorPlatformApi: cannot read " + path + ": " + e.getMessage()
                                   + "; the defaults stay");
            }
        }
        return values;
    }

    // Runs `task` on the platform thread.
    private static void answer(Runnable task) {
        synchronized (LOCK) {
            lastTask = PLATFORM_THREAD.submit(task);
        }
    }

    // The platform initialises on its own: the library's first call starts it.
    private static void ensureStarted() {
        synchronized (LOCK) {
            if (started) return;
            started = true;
        }
        answerInit();
    }

    private static void answerInit() {
        final int code;
        final String msg;
        synchronized (LOCK) {
            code = initCode;
            msg = initMsg;
        }
        answer(() -> VelmorJniCallback.nativeInitResultCallback(code, msg));
    }

    public static void initSDK() {
        faultPoint("initSDK");
        synchronized (LOCK) {
            started = true;
        }
        answerInit();
    }

    public static void login(boolean b) {
        faultPoint("login");
        ensureStarted();
        final int code;
        final String a, bb, msg;
        synchronized (LOCK) {
            ++loginCalls;
            code = loginCode;
            a = loginA;
            bb = loginB;
            msg = loginMsg;
            if (code == 0) sessionId = nextSessionId;
        }
        answer(() -> VelmorJniCallback.nativeLoginResultCallback(code, a, bb, msg));
    }

    public static void logout() {
        faultPoint("logout");
        ensureStarted();
        synchronized (LOCK) {
            sessionId = "";
        }
        answer(() -> VelmorJniCallback.nativeLogoutCallback(0, "logout ok"));
    }

    public static void doPay(float amount, String a, String b, String c) {
        faultPoint("doPay");
        ensureStarted();
        final int code;
        final String way;
        synchronized (LOCK) {
            code = payCode;
            way = payWayName;
        }
        answer(() -> VelmorJniCallback.nativePayCallback(code, way));
    }

    public static String getSessionId() {
        faultPoint("getSessionId");
        ensureStarted();
        synchronized (LOCK) {
            return sessionId;
        }
    }

    public static void createFloatButton() {
        faultPoint("createFloatButton");
        ensureStarted();
        synchronized (LOCK) {
            floatButtonCreated = true;
        }
    }

    public static void showFloatButton(boolean visible) {
        faultPoint("showFloatButton");
        ensureStarted();
        synchronized (LOCK) {
            floatButtonVisible = visible;
        }
    }

    public static void destroyFloatButton() {
        faultPoint("destroyFloatButton");
        ensureStarted();
        synchronized (LOCK) {
            floatButtonCreated = false;
            floatButtonVisible = false;
        }
    }

    public static void notifyZone(String a, String b, String c) { faultPoint("notifyZone"); ensureStarted(); }

    public static void destroy() { faultPoint("destroy"); ensureStarted(); }

    // The defined value of `key`; "" for a key the platform does not define.
    public static String getDefinedInfo(String key) {
        faultPoint("getDefinedInfo");
        ensureStarted();
        synchronized (LOCK) {
            return key == null ? "" : DEFINED.getProperty(key, "");
        }
    }

    public static void setDefinedInfo(String key, String value) {
        faultPoint("setDefinedInfo");
        ensureStarted();
        if (key == null) return;
        synchronized (LOCK) {
            DEFINED.setProperty(key, value == null ? "" : value);
        }
    }

    public static void enforceUpadte(String a, String b) { faultPoint("enforceUpadte"); ensureStarted(); }

    public static void quit() { faultPoint("quit"); ensureStarted(); }

    public static void openWeb(String url) { faultPoint("openWeb"); ensureStarted(); }

    // ---- Test controls (not part of the platform's interface) ----

    // Outcome of the next initialisations.
    public static void testSetInitResult(int code, String msg) {
        synchronized (LOCK) {
            initCode = code;
            initMsg = msg;
        }
    }

    // Outcome of the next logins; on code 0 the session id becomes `sid`.
    public static void testSetLoginResult(int code, String a, String b, String msg, String sid) {
        synchronized (LOCK) {
            loginCode = code;
            loginA = a;
            loginB = b;
            loginMsg = msg;
            nextSessionId = sid;
        }
    }

    public static void testSetPayResult(int code, String way) {
        synchronized (LOCK) {
            payCode = code;
            payWayName = way;
        }
    }

    // Reports a floating-menu event, as the user touching the platform's button would.
    public static void testFireFloatMenu(int code, String msg) {
        answer(() -> VelmorJniCallback.nativeFloatMenuCallback(code, msg));
    }

    // The next call of `method` throws (several methods may be set at once) an IllegalStateException.
    public static void testFailNext(String method) {
        synchronized (LOCK) {
            FAILING.add(method);
        }
    }

    // Back to a platform that has not started, with the default outcomes.
    public static void testReset() {
        testAwaitIdle(5000);
        synchronized (LOCK) {
            started = false;
            initCode = 0;
            initMsg = "init ok";
            loginCode = 0;
            loginA = "desktop-user";
            loginB = "desktop-token";
            loginMsg = "login ok";
            nextSessionId = "desktop-session-0001";
            sessionId = "";
            payCode = 0;
            payWayName = "desktop";
            floatButtonCreated = false;
            floatButtonVisible = false;
            loginCalls = 0;
            FAILING.clear();
        }
    }

    // Waits (at most timeoutMs) until every answer sent so far has been delivered.
    public static boolean testAwaitIdle(long timeoutMs) {
        Future<?> last;
        synchronized (LOCK) {
            last = lastTask;
        }
        if (last == null) return true;
        try {
            last.get(timeoutMs, TimeUnit.MILLISECONDS);
            return true;
        } catch (Exception e) {
            return false;
        }
    }

    public static boolean testIsFloatButtonCreated() {
        synchronized (LOCK) {
            return floatButtonCreated;
        }
    }

    public static int testLoginCalls() {
        synchronized (LOCK) {
            return loginCalls;
        }
    }
}
