// A listener on the game connection for the developer tools (packet recording and replay): told of
// every packet sent and every packet handed to the scripts, and asked once per frame before the
// hand-over, so that a replay can queue the packets due in that frame. An offline tap stands in
// for the server: connects succeed without a socket and sent packets go only to the tap.
#pragma once

class CSocketManager;

class IPacketTap {
public:
    virtual ~IPacketTap() = default;
    // A framed packet (length word first) about to be sent; main thread.
    virtual void OnPacketSent(const char* packet, int len) = 0;
    // A packet being handed to the scripts in this frame (before the channel login sees it).
    virtual void OnPacketDelivered(const char* packet, int len) = 0;
    // Start of the per-frame hand-over, before a packet is taken off the queue.
    virtual void OnFrame(CSocketManager* manager) = 0;
    // True when no server is used.
    virtual bool IsOffline() const = 0;
};
