// --replay: stands in for the game server with a packet recording. Each recorded incoming packet is
// queued at the start of the hand-over of the frame it was handed to the scripts in when recorded
// (frames counted from the start of the replay), so the scripts see the same notifications in the
// same frames. Connects succeed without a socket; what the client sends is compared with the
// recording's outgoing packets and a difference is logged once (the session has taken another path),
// as is handing over a packet recorded after a request this session has not sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameClient/devtools/PacketRecording.h"
#include "GameClient/net/IPacketTap.h"

class CPacketReplayer : public IPacketTap {
public:
    // Reads the recording; false (logged) when it cannot be used at all. Bad lines are logged and
    // skipped.
    bool Load(const std::string& path);
    // Frames count from here (call just before the first frame to replay).
    void Start();

    void OnPacketSent(const char* packet, int len) override;
    void OnPacketDelivered(const char*, int) override {}
    void OnFrame(CSocketManager* manager) override;
    bool IsOffline() const override { return true; }

    // Incoming packets in the recording.
    size_t IncomingCount() const { return m_incoming.size(); }

private:
    std::string m_path;
    std::vector<PacketRecording::Entry> m_incoming;
    std::vector<PacketRecording::Entry> m_outgoing;
    size_t m_queued = 0;
    size_t m_sent = 0;
    bool m_diverged = false;
    bool m_endLogged = false;
    bool m_replyWarned = false;  // a reply to a packet not sent (yet) was handed over
    uint64_t m_startFrame = 0;
};
