// Named frame animations shared by the game (the animation cache). Animations are retained while
// cached. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/resources/Animation.h"

namespace engine {

class AnimationCache {
public:
    static AnimationCache& instance();

    // Caches `animation` under `name` (retained), replacing an earlier one. Null: nothing.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation of that name, or null.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAll();
    size_t count() const { return m_animations.size(); }

    // Loads the animations of an animation plist ("animations" dictionary; format 1: "frames" as a
    // list of frame names and "delay" in seconds; format 2: "frames" as dictionaries with
    // "spriteframe" and "delayUnits", plus "delayPerUnit" and "loops"; "properties"/"spritesheets"
    // are loaded into the sprite-frame cache first). Frames the sprite-frame cache lacks are skipped
    // with a log line. False + log when the file is missing or malformed.
    bool addAnimationsWithFile(const std::string& plist);

private:
    AnimationCache() = default;
    ~AnimationCache();
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    std::map<std::string, Animation*> m_animations;  // retained
};

}  // namespace engine
