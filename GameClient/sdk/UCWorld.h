// UCWorld: the channel login scene's layer (the login picture and window 801 on the desktop) and the
// scripts' wrappers of the publisher platform's calls. Most wrappers do nothing until the platform
// reported its initialisation (VLSdk::s_inited). Main thread only.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class UCWorld : public engine::Layer {
public:
    // The channel login scene: a new desktop, this layer at the origin under it, window 801 on the
    // desktop and the channel login pending (the global client's channel state set). Autoreleased;
    // null when the desktop or window 801 cannot be made.
    static engine::Scene* scene();
    // A new, autoreleased, initialised layer (window 801 made on the current desktop); null when
    // initialisation fails.
    static UCWorld* create();

    // Makes window 801 and adds the login picture "download/login.jpg" (a missing picture is
    // logged, the scene still works). False when the window cannot be made.
    bool init() override;

    // The back and menu keys do nothing here: the platform's own screens handle them.
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    // Platform calls. Those marked "when inited" do nothing before the platform is ready.
    void menuSdkInit();   // initSDK, always
    void menuSdkLogin();  // login(false), when inited
    void initSDK();       // initSDK again, only when inited already
    void login(bool b);   // when inited
    void logout();        // when inited
    void loginOut() {}    // nothing
    void exitSDK();       // destroy, when inited
    void destroy();       // destroy, when inited
    // doPay(amount, "", a, ""), when inited; the flag, the integer and b, c, d are not used.
    void pay(bool flag, float amount, int value, const char* a, const char* b, const char* c, const char* d);
    void doPay(float amount, const char* a, const char* b, const char* c);  // when inited
    std::string getSessionId();                                             // "" when not inited
    void createFloatButton();                                               // when inited
    void showFloatButton(float x, float y, bool visible);                   // when inited; x, y unused
    void showFloatButton(bool visible);                                     // when inited
    void destroyFloatButton();                                              // when inited
    void destoryFloat();                                                    // destroyFloatButton
    void notifyZone(const char* a, const char* b, const char* c);           // when inited
    // Always forwarded.
    std::string getDefinedInfo(const char* key);
    void setDefinedInfo(const char* key, const char* value);
    void enforceUpadte(const char* a, const char* b);
    void quit();
    void openWeb(const char* url);
};
