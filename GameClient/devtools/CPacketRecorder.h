// --record: writes every packet the game connection sends and hands to the scripts to a packet
// recording (PacketRecording.h), one flushed line each, so a crash still leaves the session up to
// its last packet. Frames count the director's frames from the moment recording starts.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GameClient/net/IPacketTap.h"

class CPacketRecorder : public IPacketTap {
public:
    CPacketRecorder() = default;
    ~CPacketRecorder() override;
    CPacketRecorder(const CPacketRecorder&) = delete;
    CPacketRecorder& operator=(const CPacketRecorder&) = delete;

    // Creates (truncates) `path` and writes the header; false (logged) when it cannot.
    bool Open(const std::string& path);
    void Close();

    void OnPacketSent(const char* packet, int len) override { __Write(false, packet, len); }
    void OnPacketDelivered(const char* packet, int len) override { __Write(true, packet, len); }
    void OnFrame(CSocketManager*) override {}
    bool IsOffline() const override { return false; }

private:
    void __Write(bool incoming, const char* packet, int len);

    std::FILE* m_file = nullptr;
    std::string m_path;
    uint64_t m_startFrame = 0;
    std::chrono::steady_clock::time_point m_start;
};
