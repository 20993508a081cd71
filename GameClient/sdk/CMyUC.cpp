// The login exchange over the game connection (message 259) and the start-script hand-over.
#include "GameClient/sdk/CMyUC.h"

#include <vector>

#include "GameClient/net/CDataArchive.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/ClientPaths.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/ScriptSupport.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"

using velmorasdk::VelmorSdk;

CMyUC g_myUC;

namespace {
const char* const kTag = "sdk";
const WORD kLoginMessage = 259;
const char* const kStartScript = "lua/start.lua";
}  // namespace

std::string maskSecret(const std::string& secret) {
    if (secret.size() <= 6) return std::string(secret.size(), '*');
    return secret.substr(0, 2) + std::string(secret.size() - 4, '*') + secret.substr(secret.size() - 2);
}

CMyUC::CMyUC() : m_bFirstLogin(true), m_bStartScriptRan(false) {}

CMyUC::~CMyUC() = default;

void CMyUC::resetForTests() {
    m_strWritablePath.clear();
    m_bFirstLogin = true;
    m_bStartScriptRan = false;
}

void CMyUC::login(const std::string& sid, const std::string& a, const std::string& b,
                  const std::string& product, const std::string& channel) {
    ISocketManager* manager = g_GlobalClient.GetSocketManager();
    if (!manager->IsConnect()) {
        manager->Create();
        ENGINE_LOGI(kTag, "CMyUC::login Socket connect");
        SGameParameter* p = g_GlobalClient.getParameter();
        g_GlobalClient.Connect(p->loginIp, p->loginPort);
        ENGINE_LOGI(kTag, "g_GlobalClient.setUCSid(sid)_=%s__________________________",
                    maskSecret(sid).c_str());
    }
    if (!manager->IsConnect()) {
        ENGINE_LOGW(kTag, "CMyUC::login: no connection to the login server, message 259 not sent");
        return;
    }
    g_GlobalClient.setUCSid(sid);
    g_GlobalClient.setUserName(a);
    const std::string texts[] = {
        channel, a, b, product, sid, VelmorSdk::getDefinedInfo("UUID"), VelmorSdk::getDefinedInfo("PushTag")};
    // The archive is sized to the body, so no text is ever left out (which would shift every
    // field after it); a body beyond one packet is refused whole.
    int size = 2;
    for (const std::string& t : texts) size += static_cast<int>(t.size()) + 1;
    if (size > CSocketManager::kSendArchiveSize - 2) {
        ENGINE_LOGE(kTag, "CMyUC::login: message 259 of %d bytes does not fit one packet, not sent", size);
        return;
    }
    CDataArchive archive(size < 200 ? 200 : size);
    archive.setSocketManager(manager);
    WORD id = kLoginMessage;
    archive.writeBuffer(&id, "WORD", 2);
    for (const std::string& t : texts) archive.writeString(t.c_str(), static_cast<int>(t.size()) + 1);
    archive.sendData();
}

bool CMyUC::loginAccept(CDataArchive* reply) {
    m_strWritablePath = engine::FileUtils::instance().getWritablePath();
    if (!reply) return false;
    reply->getTowByte();
    reply->getTowByte();
    // A reply without a result byte reads 0 there: it is a refusal like any other.
    int result = reply->getByte();
    if (result == 0) {
        const char* reason = reply->getString();
        engine::showMessageBox(reason, "错误提示");
        ENGINE_LOGE(kTag, "channel login error ______________________________________________");
        return false;
    }
    ENGINE_LOGI(kTag, "channel login sucess ______________________________________________");
    g_GlobalClient.setChannelState(false);
    m_bStartScriptRan = false;
    if (m_bFirstLogin) {
        m_bFirstLogin = false;
        setSearchResource();
    }
    enterGame();
    return true;
}

void CMyUC::setSearchResource() {
    engine::LuaEngine* lua = engine::LuaEngine::instance();
    engine::ScriptEngineManager::instance().setScriptEngine(lua);
    std::string base = m_strWritablePath + kAssetsFolder;
    ENGINE_LOGI(kTag, "%s", base.c_str());
    std::string second = base + "/lau";
    // The package's own resources ("") stay reachable behind the downloaded ones, as the phone's
    // package assets stay behind its search paths.
    engine::FileUtils::instance().setSearchPaths({base, second, ""});
    lua->addSearchPath(base.c_str());
    lua->addSearchPath(second.c_str());
    __RunStartScript(base + "/lua" + "/start.lua");
    m_bStartScriptRan = true;  // whatever its outcome: it runs once per accepted login
}

void CMyUC::enterGame() {
    // The start script runs once per accepted login: on the first one setSearchResource has run
    // it already. The path is the one setSearchResource uses.
    if (m_bStartScriptRan) return;
    __RunStartScript(m_strWritablePath + kAssetsFolder + "/lua" + "/start.lua");
}

bool CMyUC::__RunStartScript(const std::string& path) {
    engine::ScriptEngineProtocol* script = engine::ScriptEngineManager::instance().getScriptEngine();
    if (!script) {
        script = engine::LuaEngine::instance();
        engine::ScriptEngineManager::instance().setScriptEngine(script);
    }
    engine::FileUtils& files = engine::FileUtils::instance();
    // A file that exists runs once, even when it fails (its error is logged once, by the engine):
    // the fallback through the search paths would find the same file again.
    if (files.isFileExist(path)) return script->executeScriptFile(path.c_str()) == 0;
    std::string text = files.getStringFromFile(kStartScript);
    if (text.empty()) {
        ENGINE_LOGE(kTag, "start script %s not found", kStartScript);
        return false;
    }
    return script->executeString(text.c_str()) == 0;
}
