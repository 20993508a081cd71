// The one global client (g_GlobalClient): owns the game connection, the game-object registry and
// the configuration record, and carries the session strings that the channel login and the
// scripts set and read. Built during static initialisation; Create() runs once at launch.
// Main thread only.
#pragma once

#include <string>

#include "GameClient/net/CSocketManager.h"
#include "GameClient/shell/CConfigDataCenter.h"
#include "GameClient/shell/CGameWorld.h"
#include "GameClient/shell/IGlobalClient.h"
#include "GameClient/shell/SGameParameter.h"
#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/CXmlParser.h"
#include "engine/math/Size.h"

class XDesktop;
namespace engine {
class Sprite;
}

class CGlobalClient : public IGlobalClient {
public:
    CGlobalClient();
    CGlobalClient(const CGlobalClient&) = delete;
    // Copies the configuration record's contents (each client keeps its own record), the strings,
    // flags and the registry. The socket manager is not copied: each client keeps its connection.
    CGlobalClient& operator=(const CGlobalClient& other);

    ISocketManager* GetSocketManager() override { return &m_SocketManager; }
    IWndMgr* GetWndMgr() override;
    void FloatMsg(int type, const char* text, int value) override;
    virtual ~CGlobalClient();
    // Size of `text` in a TTF label of `font` at `size` points; (0, 0) for null text or font or
    // a size not greater than 0 (NaN included), or when no label can be made.
    virtual engine::Size GetFontSize(const char* text, const char* font, float size);
    // A new autoreleased sprite from the sprite-frame cache entry `name`, else from the image file
    // `name`; null for a null or empty name or when both fail.
    virtual engine::Sprite* GetSprite(const char* name);

    // Start-up: socket manager, socket sink, sink hand-over, configuration. False (logged) when
    // the socket manager or the sink cannot be created.
    bool Create();
    // Reads config.xml (or game_config.xml when there is none) into the record.
    void LoadParameter();
    // The window manager's desktop; null until one is created.
    XDesktop* GetDeskTop();
    // The image-id map holder.
    CConfigDataCenter* GetConfigDataCenter() { return &m_ConfigDataCenter; }
    // The owned configuration record.
    SGameParameter* getParameter() { return m_pParameter; }
    // Forwards to the socket manager's Connect.
    int Connect(const char* ip, int port);

    std::string getStrDevice() const { return m_strDevice; }
    void setChannel(const std::string& channel) { m_strChannel = channel; }
    std::string getChannel() const { return m_strChannel; }
    // True while a channel login is pending: the 259 reply goes to the channel login first.
    void setChannelState(bool pending) { m_bChannelState = pending; }
    bool getChannelState() const { return m_bChannelState; }
    // Stores the channel session id (a secret: never logged in clear).
    void setUCSid(const std::string& sid) { m_strUCSid = sid; }
    // The platform's current session id (not the stored one).
    std::string getUCSid();
    void setUserName(const std::string& name) { m_strUserName = name; }
    std::string getUserName() const { return m_strUserName; }
    void setUserPass(const std::string& pass) { m_strUserPass = pass; }
    std::string getUserPass() const { return m_strUserPass; }
    void setPause(bool pause) { m_bPause = pause; }
    bool getPause() const { return m_bPause; }
    void setApkVersion(const std::string& version) { m_strApkVersion = version; }
    std::string getApkVersion() const { return m_strApkVersion; }
    void setProxyServerInfo(const std::string& info) { m_strProxyServerInfo = info; }
    // Asks the platform for "proxyServerInfo", stores and returns it.
    std::string getProxyServerInfo();
    // Starts the Android helper's agent.
    void startAgen();
    // Does nothing (payment goes through the platform bridge).
    void pay(int a, int b, int c) {}
    // Always 2.
    int getTargetPlatform() const { return 2; }
    // The game-object registry.
    CGameWorld* GetGameWorld() { return &m_GameWorld; }

    CSocketManager m_SocketManager;

private:
    CGameWorld m_GameWorld;
    CWndMgr m_WndMgr;
    CConfigDataCenter m_ConfigDataCenter;
    CXmlParser m_XmlParser;  // holds a document only while the configuration loads
    SGameParameter* m_pParameter;
    std::string m_strDevice;
    std::string m_strChannel;
    bool m_bChannelState;
    std::string m_strUCSid;
    std::string m_strUserName;
    std::string m_strUserPass;
    bool m_bPause;
    std::string m_strApkVersion;
    std::string m_strProxyServerInfo;
};

extern CGlobalClient g_GlobalClient;
