// Loading of g_GameParameter's settings.
#include "GameClient/shell/CGameParameter.h"

#include <cstdlib>

#include "GameClient/shell/ConfigFile.h"

CGameParameter g_GameParameter;

CGameParameter::CGameParameter() = default;
CGameParameter::~CGameParameter() = default;

bool CGameParameter::LoadParameter() {
    // The document stays loaded afterwards; a new load reads the file as it is now. Only
    // "config.xml": game_config.xml is the global client's fallback, not this holder's.
    m_XmlParser.UnLoad();
    bool loaded = m_XmlParser.LoadXmlFile("config.xml", TIXML_ENCODING_UTF8);
    const char* text = m_XmlParser.GetNodeTextByName("ip");
    copyParameterText(m_Parameter.szServerIP, text ? text : "127.0.0.1", "ip");
    text = m_XmlParser.GetNodeTextByName("port");
    m_Parameter.dwServerPort = text ? static_cast<DWORD>(configDecimal(text)) : 1000;
    text = m_XmlParser.GetNodeTextByName("reconnecttimes");
    m_Parameter.dwReConnectTimes = text ? static_cast<DWORD>(configDecimal(text)) : 4;
    text = m_XmlParser.GetNodeTextByName("reconnectinterval");
    m_Parameter.dwReConnectInterval = text ? static_cast<DWORD>(configDecimal(text)) : 1;
    text = m_XmlParser.GetNodeTextByName("desktopsize");
    if (text) {
        // "%d,%d"; only the numbers that parse are stored (strtoll: no overflow).
        char* end = nullptr;
        long long width = std::strtoll(text, &end, 10);
        if (end != text) {
            m_Parameter.dwDesktopWidth = static_cast<DWORD>(static_cast<unsigned long long>(width));
            if (*end == ',') {
                const char* second = end + 1;
                long long height = std::strtoll(second, &end, 10);
                if (end != second)
                    m_Parameter.dwDesktopHeight = static_cast<DWORD>(static_cast<unsigned long long>(height));
            }
        }
    } else {
        m_Parameter.dwDesktopWidth = 1280;
        m_Parameter.dwDesktopHeight = 760;
    }
    return loaded;
}
