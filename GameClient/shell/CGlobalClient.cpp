// The global client: start-up sequence, configuration loading and the session strings.
#include "GameClient/shell/CGlobalClient.h"

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/sdk/VLSdk.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "GameClient/shell/CGameParameter.h"
#include "GameClient/shell/ConfigFile.h"
#include "GameClient/shell/JniTestHelper.h"
#include "GameClient/ui/WindowConstants.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

using velmorasdk::VelmorSdk;

// Holds the process-wide client that scenes and scripts go through to reach the network, the
// windows and the configuration. Create brings up the socket manager and its sink, joins them, and
// then fills the configuration record from the XML file and the platform SDK. After that most
// methods forward to the window manager, the socket manager or the SDK. The object owns its record
// through a raw pointer, so the constructor, destructor and assignment have to agree on it.
CGlobalClient g_GlobalClient;

namespace {
// Initialised from a constant, so it is set before any constructor runs: g_GlobalClient, defined
// above it, can already log with it. A std::string here would not be built yet at that point.
const char* const kTag = "shell";
}

// These values hold until configuration loads: "VLM" is replaced when LoadParameter calls
// setChannel. The channel state starts true, so a channel login counts as pending from the start.
CGlobalClient::CGlobalClient()
    : m_pParameter(new SGameParameter()),
      m_strDevice("android"),
      m_strChannel("VLM"),
      m_bChannelState(true),
      m_bPause(false),
      m_strApkVersion("0.0.0") {
    ENGINE_LOGD(kTag, "m_strChannel = %s____________X_CHANNEL=%d____________________", m_strChannel.c_str(),
                2);
}

CGlobalClient::~CGlobalClient() {
    delete m_pParameter;
    m_pParameter = nullptr;
}

// The window manager and the XML parser, like the socket manager, are left out and stay each
// client's own.
CGlobalClient& CGlobalClient::operator=(const CGlobalClient& other) {
    if (this == &other) return *this;
    // The record is copied by value: sharing the pointer would free it twice.
    *m_pParameter = *other.m_pParameter;
    // Copies the map of pointers, not the objects: both registries then borrow the same things.
    m_GameWorld = other.m_GameWorld;
    m_ConfigDataCenter = other.m_ConfigDataCenter;
    m_strDevice = other.m_strDevice;
    m_strChannel = other.m_strChannel;
    m_bChannelState = other.m_bChannelState;
    m_strUCSid = other.m_strUCSid;
    m_strUserName = other.m_strUserName;
    m_strUserPass = other.m_strUserPass;
    m_bPause = other.m_bPause;
    m_strApkVersion = other.m_strApkVersion;
    m_strProxyServerInfo = other.m_strProxyServerInfo;
    return *this;
}

// Stops at the first failure, so after a false result neither configuration holder has been loaded
// by this call.
bool CGlobalClient::Create() {
    if (!m_SocketManager.Create()) {
        ENGINE_LOGE(kTag, "m_SocketManager.Create()");
        return false;
    }
    if (!g_ClientSocketSink.Create()) {
        ENGINE_LOGE(kTag, "g_ClientSocketSink.Create()");
        return false;
    }
    // The manager gets the address of a global, handed over only once both sides have been
    // created.
    m_SocketManager.SetClientSocketSink(&g_ClientSocketSink);
    LoadParameter();
    // The reconnect timer and the desktop read g_GameParameter: load it before either can run.
    g_GameParameter.LoadParameter();
    return true;
}

// The load result is not checked, because each key that yields no text takes its own default
// below. A missing file therefore does not fail the start-up.
void CGlobalClient::LoadParameter() {
    CXmlParser& config = m_XmlParser;
    config.LoadXmlFile(configFileName(), TIXML_ENCODING_UTF8);
    SGameParameter& p = *m_pParameter;
    struct TextKey {
        const char* key;
        // A pointer to the whole array keeps the length in its type, so copyParameterText receives
        // an array rather than a bare char pointer, and a field of another size would not compile
        // in this table.
        char (*field)[GAME_PARAMETER_TEXT_SIZE];
    } texts[] = {{"versionUrl", &p.versionUrl}, {"resUrl", &p.resUrl},   {"versionApkUrl", &p.versionApkUrl},
                 {"apkUrl", &p.apkUrl},         {"loginIp", &p.loginIp}, {"resDir", &p.resDir}};
    for (const TextKey& t : texts) {
        const char* text = config.GetNodeTextByName(t.key);
        copyParameterText(*t.field, text ? text : "127.0.0.1", t.key);
    }
    // The channel name and the version come from the SDK, not from the XML file.
    setChannel(VelmorSdk::getDefinedInfo("Channel"));
    std::string version = VelmorSdk::getDefinedInfo("VersionName");
    ENGINE_LOGI(kTag, "VersionName = %s", version.c_str());
    copyParameterText(p.apkVersion, version.c_str(), "VersionName");
    const char* text = config.GetNodeTextByName("loginPort");
    p.loginPort = text ? configDecimal(text) : 1000;
    text = config.GetNodeTextByName("resVersion");
    copyParameterText(p.resVersion, text ? text : "", "resVersion");
    text = config.GetNodeTextByName("reconnecttimes");
    p.dwReConnectTimes = text ? static_cast<DWORD>(configDecimal(text)) : 4;
    text = config.GetNodeTextByName("reconnectinterval");
    p.dwReConnectInterval = text ? static_cast<DWORD>(configDecimal(text)) : 1;
    // A number kept in the record, separate from the channel name in m_strChannel.
    text = config.GetNodeTextByName("channel");
    p.channel = text ? configDecimal(text) : 1;
    text = config.GetNodeTextByName("updateKey");
    copyParameterText(p.updateKey, text ? text : "", "updateKey");
    text = config.GetNodeTextByName("recvBacklogBytes");
    m_SocketManager.SetBacklogLimit(text ? configDecimal(text) : 0);
    VLSdk::loadChannelSettings(config);
    // Comes last because loadChannelSettings still reads the document.
    config.UnLoad();
}

IWndMgr* CGlobalClient::GetWndMgr() {
    return &m_WndMgr;
}

XDesktop* CGlobalClient::GetDeskTop() {
    return m_WndMgr.GetDesktop();
}

// Only type 1 is shown; other types are dropped silently. The address of the text travels in the
// event, not a copy, so the text must stay valid for as long as the window side uses it.
void CGlobalClient::FloatMsg(int type, const char* text, int value) {
    if (type != 1) return;
    m_WndMgr.OnEvent(WND_FLOATMSG, WM_FLOATMSG, reinterpret_cast<uintptr_t>(text), value);
}

engine::Size CGlobalClient::GetFontSize(const char* text, const char* font, float size) {
    // Written as "not greater than 0" so that a NaN size from a script is refused too.
    if (!text || !font || !(size > 0)) return engine::Size(0, 0);
    engine::LabelTTF* label = engine::LabelTTF::create(text, font, size);
    if (!label) return engine::Size(0, 0);
    // The label is autoreleased: it goes with the pool at the end of the frame.
    return label->getContentSize();
}

engine::Sprite* CGlobalClient::GetSprite(const char* name) {
    if (!name || !*name) return nullptr;
    // The cache is asked first, so a name that is both a cached frame and an image file gives the
    // frame.
    if (engine::SpriteFrameCache::instance().spriteFrameByName(name))
        return engine::Sprite::createWithSpriteFrameName(name);
    return engine::Sprite::create(name);
}

int CGlobalClient::Connect(const char* ip, int port) {
    return m_SocketManager.Connect(ip, port) ? 1 : 0;
}

std::string CGlobalClient::getUCSid() {
    return VelmorSdk::getSessionId();
}

std::string CGlobalClient::getProxyServerInfo() {
    // Overwrites whatever setProxyServerInfo stored, so a value set there lasts only until this
    // call.
    m_strProxyServerInfo = VelmorSdk::getDefinedInfo("proxyServerInfo");
    return m_strProxyServerInfo;
}

void CGlobalClient::startAgen() {
    g_startAgen();
}
