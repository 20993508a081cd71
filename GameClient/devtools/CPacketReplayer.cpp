// Packet replay (see CPacketReplayer.h).
#include "GameClient/devtools/CPacketReplayer.h"

#include "GameClient/net/CSocketManager.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

namespace {
const char* const kTag = "replay";
}

bool CPacketReplayer::Load(const std::string& path) {
    std::vector<PacketRecording::Entry> entries;
    std::vector<std::string> problems;
    std::string error;
    if (!PacketRecording::Load(path, &entries, &problems, &error)) {
        ENGINE_LOGE(kTag, "%s", error.c_str());
        return false;
    }
    for (const std::string& problem : problems) ENGINE_LOGW(kTag, "%s", problem.c_str());
    m_path = path;
    m_incoming.clear();
    m_outgoing.clear();
    for (PacketRecording::Entry& entry : entries) (entry.incoming ? m_incoming : m_outgoing).push_back(entry);
    m_queued = m_sent = 0;
    m_diverged = m_endLogged = false;
    ENGINE_LOGI(kTag, "replaying %s: %zu incoming, %zu outgoing packets", path.c_str(), m_incoming.size(),
                m_outgoing.size());
    Start();
    return true;
}

void CPacketReplayer::Start() {
    m_startFrame = engine::Director::instance().getTotalFrames();
}

void CPacketReplayer::OnFrame(CSocketManager* manager) {
    int64_t frame = static_cast<int64_t>(engine::Director::instance().getTotalFrames() - m_startFrame);
    while (m_queued < m_incoming.size() && m_incoming[m_queued].frame <= frame) {
        const PacketRecording::Entry& entry = m_incoming[m_queued];
        const std::string& bytes = entry.bytes;
        // The recording's lines are in time order: the packets the client had sent before this one
        // arrived are the outgoing ones on earlier lines.
        size_t sentBefore = 0;
        while (sentBefore < m_outgoing.size() && m_outgoing[sentBefore].line < entry.line) ++sentBefore;
        if (m_sent < sentBefore && !m_replyWarned) {
            m_replyWarned = true;
            const PacketRecording::Entry& request = m_outgoing[m_sent];
            ENGINE_LOGW(
                kTag,
                "%s:%d: handing over packet %zu (id %d), recorded after the client's packet %zu (line %d), "
                "which this session has not sent",
                m_path.c_str(), entry.line, m_queued + 1, entry.Id(), m_sent + 1, request.line);
        }
        manager->__ProcFullPackage(bytes.data(), static_cast<unsigned short>(bytes.size()));
        ++m_queued;
    }
    if (m_queued == m_incoming.size() && !m_endLogged) {
        m_endLogged = true;
        ENGINE_LOGI(kTag, "%s: every recorded packet has been queued (frame %lld)", m_path.c_str(),
                    static_cast<long long>(frame));
    }
}

void CPacketReplayer::OnPacketSent(const char* packet, int len) {
    size_t at = m_sent++;
    if (m_diverged) return;
    std::string bytes(packet, static_cast<size_t>(len));
    if (at >= m_outgoing.size() || m_outgoing[at].bytes != bytes) {
        m_diverged = true;
        int id = len >= 4
                     ? (static_cast<unsigned char>(packet[2]) << 8 | static_cast<unsigned char>(packet[3]))
                     : -1;
        if (at < m_outgoing.size()) {
            ENGINE_LOGW(
                kTag,
                "%s: sent packet %zu (id %d, %d bytes) differs from the recording's (line %d): the session "
                "no longer follows it",
                m_path.c_str(), at + 1, id, len, m_outgoing[at].line);
        } else {
            ENGINE_LOGW(kTag,
                        "%s: sent packet %zu (id %d, %d bytes) differs from the recording (it sent only %zu)",
                        m_path.c_str(), at + 1, id, len, m_outgoing.size());
        }
    }
}
