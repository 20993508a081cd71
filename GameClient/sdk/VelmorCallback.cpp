// The channel login's handlers of the platform results (main thread).
#include "GameClient/sdk/VelmorCallback.h"

#include <string>

#include "GameClient/net/ISocketManager.h"
#include "GameClient/sdk/CMyUC.h"
#include "GameClient/sdk/VLSdk.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/platform/NotificationCenter.h"

using velmorasdk::VelmorSdk;

namespace {
// Turns the platform's results into game state. A successful initialisation opens the gated
// wrappers of UCWorld and fixes the channel name; a successful login then stores the session id
// and starts the exchange of g_myUC with that channel; a logout undoes the login and returns the
// game to the pending state. Code 0 means success for these three.
const char* const kTag = "sdk";
inline const char* orEmpty(const char* text) {
    return text ? text : "";
}
}  // namespace

void VelmorCallback::init_callback(int code, const char* msg) {
    // A null text must not reach the %s of the log lines below.
    msg = orEmpty(msg);
    ENGINE_LOGI(kTag, "received init_callback: code=%d, msg=%s", code, msg);
    if (code == 0) {
        VLSdk::s_inited = true;
        ENGINE_LOGI(kTag, "init succeeded");
        // Has to happen before a login succeeds, since login_callback sends the stored channel
        // name.
        g_GlobalClient.setChannel(VelmorSdk::getDefinedInfo("Channel"));
    } else {
        ENGINE_LOGE(kTag, "Failed initing UC game sdk, code=%d, msg=%s", code, msg);
        engine::showMessageBox(msg, "回调提示");
    }
}

void VelmorCallback::login_callback(int code, const char* a, const char* b, const char* msg) {
    msg = orEmpty(msg);
    ENGINE_LOGI(kTag, "received login_callback: code=%d, msg=%s", code, msg);
    if (code == 0) {
        VLSdk::s_logined = true;
        // Fetched from the platform, as the callback's own arguments do not include it under that
        // role; the log line below shows it masked.
        VLSdk::s_sid = VelmorSdk::getSessionId();
        ENGINE_LOGI(kTag, "login succeeded: sid=%s", maskSecret(VLSdk::s_sid).c_str());
        VelmorSdk::createFloatButton();
        g_myUC.login(VLSdk::s_sid, orEmpty(a), orEmpty(b), "quil", g_GlobalClient.getChannel());
    } else if (code == -600) {
        ENGINE_LOGI(kTag, "login UI exit, back to game UI");
    } else {
        ENGINE_LOGE(kTag, "Failed login, code=%d, msg=%s", code, msg);
        engine::showMessageBox(msg, "错误提示");
    }
}

void VelmorCallback::logout_callback(int code, const char* msg) {
    msg = orEmpty(msg);
    ENGINE_LOGI(kTag, "received logout_callback: code=%d, msg=%s", code, msg);
    if (code == 0) {
        VLSdk::s_logined = false;
        VLSdk::s_sid.clear();
        ISocketManager* manager = g_GlobalClient.GetSocketManager();
        manager->Close();
        g_GlobalClient.setChannelState(true);
        // Posted last, when the login flag, session id, connection and channel state have already
        // been changed.
        engine::NotificationCenter::instance().postNotification("unlogin", manager);
    } else {
        ENGINE_LOGE(kTag, "unknown error: code=%d, msg=%s", code, msg);
    }
}

void VelmorCallback::pay_callback(int code, const char* payWayName) {
    ENGINE_LOGI(kTag, "received order_callback: code=%d", code);
    ENGINE_LOGI(kTag, "received order_callback order info: code=%d, payWayName=%s", code,
                orEmpty(payWayName));
}

void VelmorCallback::floatMenu_callback(int code, const char* msg) {
    msg = orEmpty(msg);
    ENGINE_LOGI(kTag, "received floatMenu_callback: code=%d, msg=%s", code, msg);
    if (code == -700) {
        ENGINE_LOGI(kTag, "user opened the SDK UI");
        engine::showMessageBox(msg, "回调提示");
    } else if (code == -701) {
        // The closing message uses this fixed text; the opening one shows the platform's msg.
        const char* text = "user closed the SDK UI, backed to game UI";
        ENGINE_LOGI(kTag, "%s", text);
        engine::showMessageBox(text, "回调提示");
    }
}
