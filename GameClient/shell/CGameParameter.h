// The second configuration holder (g_GameParameter): the reconnect host, port, attempts and
// interval and the desktop size, read from "config.xml". Main thread only.
#pragma once

#include "GameClient/shell/SGameParameter.h"
#include "GameClient/ui/CXmlParser.h"

class CGameParameter {
public:
    // A zero-filled record, no document.
    CGameParameter();
    virtual ~CGameParameter();

    // Reads "ip", "port", "reconnecttimes", "reconnectinterval" and "desktopsize" ("%d,%d") from
    // config.xml (game_config.xml when there is no config.xml); absent keys take their defaults
    // (127.0.0.1, 1000, 4, 1, 1280 x 760). True when a file was read.
    bool LoadParameter();
    // Does nothing: the settings are never written back.
    void SaveParameter() {}
    SGameParameter& GetParameter() { return m_Parameter; }

private:
    SGameParameter m_Parameter;
    CXmlParser m_XmlParser;
};

extern CGameParameter g_GameParameter;
