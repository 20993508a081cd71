// Counting packet tap (see CPacketCounter.h).
#include "GameClient/devtools/CPacketCounter.h"

#include "GameClient/devtools/CDevPanels.h"

// Each packet is counted first, then handed on unchanged to the next tap, if one is set.
void CPacketCounter::OnPacketSent(const char* packet, int len) {
    CDevPanels::CountSent();
    if (m_pNext) m_pNext->OnPacketSent(packet, len);
}

void CPacketCounter::OnPacketDelivered(const char* packet, int len) {
    CDevPanels::CountDelivered();
    if (m_pNext) m_pNext->OnPacketDelivered(packet, len);
}

// Frames are passed on without being counted.
void CPacketCounter::OnFrame(CSocketManager* manager) {
    if (m_pNext) m_pNext->OnFrame(manager);
}
