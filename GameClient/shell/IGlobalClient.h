// What every part of the client reaches through g_GlobalClient: the game connection, the window
// manager and the floating message.
#pragma once

class ISocketManager;
class IWndMgr;

class IGlobalClient {
public:
    // The game-server connection (never null; owned by the global client).
    virtual ISocketManager* GetSocketManager() = 0;
    // The window manager (owned by the global client); null until the window system is joined in.
    virtual IWndMgr* GetWndMgr() = 0;
    // Type 1 shows `text` (with `value`) in the floating-message window 98; other types do nothing.
    virtual void FloatMsg(int type, const char* text, int value) = 0;

protected:
    ~IGlobalClient() = default;
};
