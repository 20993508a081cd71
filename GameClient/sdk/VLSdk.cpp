// The bridge's shared state and the channel SDK's settings (read from the configuration file).
#include "GameClient/sdk/VLSdk.h"

#include <cstring>

#include "GameClient/shell/ConfigFile.h"
#include "GameClient/ui/CXmlParser.h"

namespace VLSdk {

// Holds the login state and channel settings as plain globals with built-in defaults.
// loadChannelSettings() overlays the defaults with whatever the configuration names, one reader
// per value type. The login state is separate: VelmorCallback's handlers change it, and no setting
// affects it.
bool s_inited = false;
bool s_logined = false;
std::string s_sid;

// The account ids and key belong to the deployment: empty until the configuration names them.
std::string s_cpid;
std::string s_gameid;
std::string s_serverid;
std::string s_servername = "测试服";
std::string s_gameKey;
bool s_isUCVip = false;
int s_initRetryTimes = 0;
int s_loginUISwitch = 0;
bool s_enableLogout = true;
bool s_enablePayHistory = true;
int s_orientation = 1;
int s_loglevel = 2;
bool s_debugMode = true;

namespace {
// Copies the text, so the setting does not depend on the document's lifetime.
void readText(CXmlParser& config, const char* key, std::string* out) {
    if (const char* text = config.GetNodeTextByName(key)) *out = text;
}
void readInt(CXmlParser& config, const char* key, int* out) {
    if (const char* text = config.GetNodeTextByName(key)) *out = configDecimal(text);
}
// The words are matched in exact case; other text is read as a number, so "0" gives false and "1"
// or "2" gives true. An absent key returns early and keeps the default.
void readBool(CXmlParser& config, const char* key, bool* out) {
    const char* text = config.GetNodeTextByName(key);
    if (!text) return;
    if (std::strcmp(text, "true") == 0)
        *out = true;
    else if (std::strcmp(text, "false") == 0)
        *out = false;
    else
        *out = configDecimal(text) != 0;
}
}  // namespace

void loadChannelSettings(CXmlParser& config) {
    readText(config, "cpid", &s_cpid);
    readText(config, "gameid", &s_gameid);
    readText(config, "serverid", &s_serverid);
    readText(config, "servername", &s_servername);
    readText(config, "gameKey", &s_gameKey);
    readBool(config, "isUCVip", &s_isUCVip);
    readInt(config, "initRetryTimes", &s_initRetryTimes);
    readInt(config, "loginUISwitch", &s_loginUISwitch);
    readBool(config, "enableLogout", &s_enableLogout);
    readBool(config, "enablePayHistory", &s_enablePayHistory);
    readInt(config, "orientation", &s_orientation);
    readInt(config, "loglevel", &s_loglevel);
    readBool(config, "debugMode", &s_debugMode);
}

// Clears the login state only; settings already loaded stay in force.
void resetForTests() {
    s_inited = false;
    s_logined = false;
    s_sid.clear();
}

}  // namespace VLSdk
