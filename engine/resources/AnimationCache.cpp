// The animation cache: named animations, and animations read from property-list files.
#include "engine/resources/AnimationCache.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/PlistValue.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"

namespace engine {
namespace {
// Keeps a map from names to animations and holds one reference for each entry, given back when the
// entry is replaced or removed. Loading a file resolves its path, parses it, loads the sprite
// sheets it lists, and then builds its animations from frames looked up in the shared sprite-frame
// cache. The sheets must come first, or their frames would not be found by name. Finished
// animations go in through addAnimation, so a loaded one replaces an older one of the same name.
const char* kTag = "resources";
}

AnimationCache& AnimationCache::instance() {
    static AnimationCache* cache = new AnimationCache();  // lives to process exit
    return *cache;
}

AnimationCache::~AnimationCache() {
    removeAll();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retaining before the release below matters when the same animation is added again under its
    // name: the cache's reference may be the last one.
    animation->retain();
    auto it = m_animations.find(name);
    if (it != m_animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        m_animations[name] = animation;
    }
}

// The pointer is borrowed: a caller that needs it after the entry is replaced or removed must
// retain it.
Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = m_animations.find(name);
    if (it == m_animations.end()) return;
    it->second->release();
    m_animations.erase(it);
}

void AnimationCache::removeAll() {
    for (auto& entry : m_animations) entry.second->release();
    m_animations.clear();
}

bool AnimationCache::addAnimationsWithFile(const std::string& plist) {
    FileUtils& files = FileUtils::instance();
    std::string full = files.fullPathForFilename(plist);
    if (plist.empty() || !files.isFileExist(full)) {
        ENGINE_LOGE(kTag, "animation file \"%s\" not found", plist.c_str());
        return false;
    }
    PlistValue root;
    if (!PlistReader::parseFile(full, &root)) return false;
    const PlistValue* animations = root.find("animations");
    if (!animations || !animations->isDict()) {
        ENGINE_LOGE(kTag, "animation file \"%s\" has no animations dictionary", plist.c_str());
        return false;
    }
    // Format 1, also used when the file names none, lists frames as plain names with one "delay".
    // From 2 on, each frame is a dictionary with its own units.
    int format = 1;
    if (const PlistValue* props = root.find("properties")) {
        if (const PlistValue* f = props->find("format")) format = f->asInt();
        if (const PlistValue* sheets = props->find("spritesheets")) {
            // "anim/hero.plist" gives "anim/". Without a slash, rfind returns npos, which wraps to
            // 0 when 1 is added, so the directory is empty.
            std::string dir = full.substr(0, full.rfind('/') + 1);
            for (const PlistValue& sheet : sheets->items()) {
                std::string name = sheet.asString();
                if (name.empty()) continue;
                // A sheet next to the animation file wins; otherwise the name is passed on as
                // written.
                SpriteFrameCache::instance().addSpriteFramesWithFile(
                    files.isFileExist(dir + name) ? dir + name : name);
            }
        }
    }
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    for (const auto& entry : animations->entries()) {
        const PlistValue& a = entry.second;
        // Autoreleased, so skipping this entry below leaks nothing; addAnimation's retain is what
        // keeps a finished one.
        Animation* animation = Animation::create();
        const PlistValue* list = a.find("frames");
        if (!list) {
            ENGINE_LOGW(kTag, "animation \"%s\" in \"%s\" has no frames", entry.first.c_str(), plist.c_str());
            continue;
        }
        for (const PlistValue& item : list->items()) {
            std::string name = format >= 2
                                   ? (item.find("spriteframe") ? item.find("spriteframe")->asString() : "")
                                   : item.asString();
            float units = 1;
            if (format >= 2 && item.find("delayUnits"))
                units = static_cast<float>(item.find("delayUnits")->asNumber());
            SpriteFrame* f = frames.findSpriteFrame(name);
            if (!f) {
                // A skipped frame adds no units: four one-unit frames with one missing last three
                // units.
                ENGINE_LOGW(kTag, "animation \"%s\": frame \"%s\" not in the sprite-frame cache",
                            entry.first.c_str(), name.c_str());
                continue;
            }
            animation->addSpriteFrame(f, units);
        }
        if (format >= 2) {
            if (const PlistValue* d = a.find("delayPerUnit"))
                animation->setDelayPerUnit(static_cast<float>(d->asNumber()));
            // Clamped before the cast, since -1 as unsigned would become a huge loop count.
            if (const PlistValue* l = a.find("loops"))
                animation->setLoops(static_cast<unsigned>(std::max(0, l->asInt())));
            if (const PlistValue* r = a.find("restoreOriginalFrame"))
                animation->setRestoreOriginalFrame(r->asBool());
        } else if (const PlistValue* d = a.find("delay")) {
            // Format 1 frames are one unit each, so the delay is seconds per frame.
            animation->setDelayPerUnit(static_cast<float>(d->asNumber()));
        }
        addAnimation(animation, entry.first);
    }
    // True even if some frames or animations were skipped above.
    return true;
}

}  // namespace engine
