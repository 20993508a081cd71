// The game-server connection as the rest of the client sees it (g_GlobalClient.GetSocketManager()).
// A reference-counted engine object so that it can be a scheduler target and a notification's object.
#pragma once

#include "engine/base/Ref.h"

class ISocketManager : public engine::Ref {
public:
    // Opens a new stream socket and schedules the per-frame hand-over; false when no socket.
    virtual bool Create() = 0;
    // Connects to `host` (name or dotted address) and `port` (low 16 bits) and starts the receive
    // thread; false when the connection fails. Blocks until connect() answers.
    virtual bool Connect(const char* host, int port) = 0;
    // Frames `len` bytes of message body (identifier first) with the length word and sends them.
    virtual void SendData(const char* buf, int len) = 0;
    // Shuts the connection down; the receive thread ends.
    virtual void Close() = 0;
    // True while connected.
    virtual bool IsConnect() = 0;
};
