// The channel login's handlers of the publisher platform's results (reached through VelmorSdk's
// callback pointers). They run on the main thread: the platform natives hand them over.
#pragma once

class VelmorCallback {
public:
    // Code 0: platform ready, channel name from the defined value "Channel". Else a message box.
    static void init_callback(int code, const char* msg);
    // Code 0: logged in; session id kept, floating button created, message 259 sent. -600: the
    // user left the login screen (logged only). Else a message box.
    static void login_callback(int code, const char* a, const char* b, const char* msg);
    // Code 0: logged out; connection closed, channel login pending again, "unlogin" posted.
    static void logout_callback(int code, const char* msg);
    // Logs the order result.
    static void pay_callback(int code, const char* payWayName);
    // -700 / -701: the platform's own screen opened / closed (message boxes).
    static void floatMenu_callback(int code, const char* msg);
};
