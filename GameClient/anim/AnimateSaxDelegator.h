// AnimateSaxDelegator: collects what one plist animation file says while the engine's SAX reader
// reads it: the frame list paths ("plist" elements) and the animations ("animation" elements with
// "name", "delay", "flipX", "flipY" and "spriteFrame" elements). Elements are known by name alone,
// at any depth; each text event of a known element is one value, taken as delivered. Lives for one
// load only.
#pragma once

#include <string>
#include <vector>

#include "GameClient/anim/Animate.h"
#include "engine/resources/SAXParser.h"

class AnimateSaxDelegator : public engine::SAXDelegate {
public:
    // What arriving text belongs to.
    enum Element { kNone = 0, kPlist, kAnimation, kName, kDelay, kFlipX, kFlipY, kSpriteFrame };

    void startElement(const char* name, const char** attrs) override;
    void endElement(const char* name) override;
    void textHandler(const char* text, int len) override;

    // A delay text as seconds: leading blanks, a sign, digits with an optional fraction and
    // exponent, in the classic locale; the rest is ignored; no number (or none a float can hold)
    // gives 0.
    static float parseDelay(const std::string& text);

    int m_iCurElement = kNone;
    std::vector<std::string> m_plists;
    std::vector<Animate> m_animates;
};
