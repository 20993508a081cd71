// XAnimate: a window that plays a plist animation through the AnimatePacker: a sprite made from a
// frame of a frame list file, repeating one animation (flips, then frames) forever. Destroying the
// window removes that frame list's frames from the sprite-frame cache again.
#pragma once

#include <string>

#include "GameClient/ui/XWindow.h"

class XAnimate : public XWindow {
public:
    // The tag of the playing sprite among the window's children.
    static constexpr int kSpriteTag = 1;

    // A new autoreleased window.
    static XAnimate* create();
    XAnimate() = default;
    ~XAnimate() override;

    int GetWindowType() override;
    void SetWindowPos(const engine::Rect& rect) override;
    void SetWindowText(const char* text) override;

    // Loads `plistFile`'s frames and `animationFile` (through the packer), makes a sprite of the
    // frame `firstFrame` with its lower-left corner on the window's origin and repeats the
    // animation `animationName` on it forever. False (one log line) when the first frame or the
    // animation is missing; the frames stay loaded for the window's lifetime either way.
    bool setSpriteAnimate(const char* plistFile, const char* animationFile, const char* firstFrame,
                          const char* animationName);

private:
    std::string m_strPlist;
};
