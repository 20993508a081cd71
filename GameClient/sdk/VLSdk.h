// Shared state of the publisher platform bridge: whether the platform is initialised, whether a
// user is logged in and the session id (set by the channel login's handlers on the main thread),
// and the channel SDK's deployment settings.
#pragma once

#include <string>

class CXmlParser;

namespace VLSdk {

extern bool s_inited;
extern bool s_logined;
extern std::string s_sid;  // a secret: log it masked (maskSecret)

// Channel SDK settings: the ids and key of the deployment's channel account and the SDK's
// switches. No native operation reads them; they are configuration for the platform.
extern std::string s_cpid;
extern std::string s_gameid;
extern std::string s_serverid;
extern std::string s_servername;
extern std::string s_gameKey;
extern bool s_isUCVip;
extern int s_initRetryTimes;
extern int s_loginUISwitch;
extern bool s_enableLogout;
extern bool s_enablePayHistory;
extern int s_orientation;
extern int s_loglevel;
extern bool s_debugMode;

// Reads the channel SDK settings from the loaded configuration document: keys "cpid", "gameid",
// "serverid", "servername", "gameKey", "isUCVip", "initRetryTimes", "loginUISwitch",
// "enableLogout", "enablePayHistory", "orientation", "loglevel", "debugMode" (booleans as
// "true"/"false" or 1/0). An absent key keeps the current value.
void loadChannelSettings(CXmlParser& config);

// Test hook: the state of a fresh start (not initialised, not logged in, no session id).
void resetForTests();

}  // namespace VLSdk
