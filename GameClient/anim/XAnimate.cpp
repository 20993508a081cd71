// XAnimate: a plist animation in a window (see the header).
#include "GameClient/anim/XAnimate.h"

#include "GameClient/anim/AnimatePacker.h"
#include "GameClient/ui/WindowConstants.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace {
const char* const kTag = "anim";
}

XAnimate* XAnimate::create() {
    auto* window = new XAnimate();
    window->autorelease();
    return window;
}

// Only the most recent list name is kept, so this removes one list at most; the name is empty if
// no call to setSpriteAnimate supplied one.
XAnimate::~XAnimate() {
    if (!m_strPlist.empty()) engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(m_strPlist);
}

int XAnimate::GetWindowType() {
    return WT_ANIMATE;
}

void XAnimate::SetWindowPos(const engine::Rect& rect) {
    XWindow::SetWindowPos(rect);
}

void XAnimate::SetWindowText(const char* text) {
    XWindow::SetWindowText(text);
}

// Null arguments are treated as empty strings. False has two outcomes: without the first frame the
// window has no playing sprite, without the animation it shows that frame unanimated.
bool XAnimate::setSpriteAnimate(const char* plistFile, const char* animationFile, const char* firstFrame,
                                const char* animationName) {
    const std::string plist = plistFile ? plistFile : "";
    // A second call replaces the first: its frames would otherwise never be removed.
    if (!m_strPlist.empty() && m_strPlist != plist)
        engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(m_strPlist);
    // Runs before anything can fail, so even an unsuccessful call takes the previous sprite away.
    removeChildByTag(kSpriteTag, true);
    // Stored ahead of the early return below, so the destructor can remove these frames after a
    // failed call too.
    m_strPlist = plist;
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(m_strPlist);
    AnimatePacker* packer = Singleton<AnimatePacker>::getInstance();
    packer->loadAnimations(animationFile ? animationFile : "");
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(firstFrame ? firstFrame : "");
    if (!sprite) {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "animate %d: setSpriteAnimate: no frame \"%s\" in %s", getTag(),
                         firstFrame ? firstFrame : "", m_strPlist.c_str());
        return false;
    }
    const engine::Size& size = sprite->getContentSize();
    // Half the size puts the centre-anchored sprite's lower-left corner on the origin: a 100 by 60
    // frame goes to (50, 30).
    sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    engine::Sequence* sequence = packer->getSequence(animationName ? animationName : "");
    if (sequence) {
        sprite->runAction(engine::RepeatForever::create(sequence));
    } else {
        engine::logPrint(engine::LogPriority::Error, kTag,
                         "animate %d: setSpriteAnimate: no animation \"%s\" in %s", getTag(),
                         animationName ? animationName : "", animationFile ? animationFile : "");
    }
    // Reached with or without a sequence; the tag lets the next call find and replace this sprite.
    addChild(sprite, 0, kSpriteTag);
    return sequence != nullptr;
}
