// Packet recording (see CPacketRecorder.h).
#include "GameClient/devtools/CPacketRecorder.h"

#include <cerrno>
#include <cstring>

#include "GameClient/devtools/PacketRecording.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

namespace {
// Open starts a fresh file and fixes the zero point for time and frames; __Write then turns each
// packet into one line until Close or a failed write ends the recording. A null m_file means not
// recording, and packets are then ignored.
const char* const kTag = "record";
}

CPacketRecorder::~CPacketRecorder() {
    Close();
}

bool CPacketRecorder::Open(const std::string& path) {
    Close();
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        ENGINE_LOGE(kTag, "packet recording %s cannot be created: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    m_path = path;
    m_startFrame = engine::Director::instance().getTotalFrames();
    m_start = std::chrono::steady_clock::now();
    std::string header = PacketRecording::HeaderLine() + "\n";
    std::fputs(header.c_str(), m_file);
    std::fflush(m_file);
    ENGINE_LOGI(kTag, "recording packets to %s", path.c_str());
    return true;
}

void CPacketRecorder::Close() {
    // Lets the destructor and Open call this when nothing is open.
    if (!m_file) return;
    std::fclose(m_file);
    m_file = nullptr;
}

void CPacketRecorder::__Write(bool incoming, const char* packet, int len) {
    if (!m_file || !packet || len <= 0) return;
    PacketRecording::Entry entry;
    entry.time = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    // Counted from Open: started at frame 500, a packet at frame 620 gets 120.
    entry.frame = static_cast<int64_t>(engine::Director::instance().getTotalFrames() - m_startFrame);
    entry.incoming = incoming;
    // The explicit length keeps zero bytes inside the packet.
    entry.bytes.assign(packet, static_cast<size_t>(len));
    std::string line = PacketRecording::EntryLine(entry) + "\n";
    if (std::fputs(line.c_str(), m_file) < 0 || std::fflush(m_file) != 0) {
        ENGINE_LOGE(kTag, "packet recording %s: write failed (%s), recording stopped", m_path.c_str(),
                    std::strerror(errno));
        // Nulls m_file, so later packets return early and the error is logged once.
        Close();
    }
}
