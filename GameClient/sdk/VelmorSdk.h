// The publisher platform bridge: one static function per static method of the Java class
// "com/velmora/platform/api/VelmorPlatformApi", and five result callbacks that the platform's
// natives (VelmorJniCallback) reach. The natives run on a Java thread; they log, copy their texts
// and hand the callback to the engine's main thread, so every callback runs on the main thread
// during a frame. When the Java class or a method is missing a call does nothing ("" for texts).
#pragma once

#include <atomic>
#include <string>

namespace velmorasdk {

typedef void (*InitResultCallback)(int code, const char* msg);
typedef void (*LoginResultCallback)(int code, const char* a, const char* b, const char* msg);
typedef void (*LogoutCallback)(int code, const char* msg);
typedef void (*PayCallback)(int code, const char* payWayName);
typedef void (*FloatMenuCallback)(int code, const char* msg);

class VelmorSdk {
public:
    static void initSDK();
    static void login(bool b);
    static void logout();
    static void doPay(float amount, const std::string& a, const std::string& b, const std::string& c);
    // The logged-in user's session id ("" when none or no platform).
    static std::string getSessionId();
    static void createFloatButton();
    static void showFloatButton(bool visible);
    static void destroyFloatButton();
    static void notifyZone(const std::string& a, const std::string& b, const std::string& c);
    static void destroy();
    // The platform's defined value for `key` ("" when undefined or no platform).
    static std::string getDefinedInfo(const std::string& key);
    static void setDefinedInfo(const std::string& key, const std::string& value);
    static void enforceUpadte(const std::string& a, const std::string& b);
    static void quit();
    static void openWeb(const std::string& url);

    static void setinitSDKCallback(InitResultCallback callback) { s_initResultCallback.store(callback); }
    static void setLogoutCallback(LogoutCallback callback) { s_logoutCallback.store(callback); }

    // Where the natives forward to (initially the channel login's handlers); null = only log.
    // Atomic: the natives read them on the Java thread.
    static std::atomic<InitResultCallback> s_initResultCallback;
    static std::atomic<LoginResultCallback> s_loginResultCallback;
    static std::atomic<LogoutCallback> s_logoutCallback;
    static std::atomic<PayCallback> s_payCallback;
    static std::atomic<FloatMenuCallback> s_floatMenuCallback;
};

}  // namespace velmorasdk
