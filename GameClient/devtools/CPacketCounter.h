// The socket manager's packet tap while the desktop host runs: counts packets sent and handed to
// the scripts for the stats overlay and passes every call on to the recorder or replayer behind
// it, when one is set. Main thread.
#pragma once

#include "GameClient/net/IPacketTap.h"

class CPacketCounter : public IPacketTap {
public:
    // The tap behind this one (not owned; null = none).
    void SetNext(IPacketTap* next) { m_pNext = next; }
    IPacketTap* GetNext() const { return m_pNext; }

    void OnPacketSent(const char* packet, int len) override;
    void OnPacketDelivered(const char* packet, int len) override;
    void OnFrame(CSocketManager* manager) override;
    bool IsOffline() const override { return m_pNext && m_pNext->IsOffline(); }

private:
    IPacketTap* m_pNext = nullptr;
};
