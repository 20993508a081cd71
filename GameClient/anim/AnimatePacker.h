// AnimatePacker: loads plist animation files (frame list files plus animations given as
// sequences of sprite-frame names), registering the frames in the engine's sprite-frame cache and
// the animations in its animation cache, and keeps per file what it loaded so that a file's frames
// and animations are freed together. Hands out ready actions for cached animations. One per
// process: Singleton<AnimatePacker>::getInstance(). Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameClient/anim/Animate.h"
#include "GameClient/anim/Singleton.h"

namespace engine {
class Animate;
class FiniteTimeAction;
class Sequence;
}  // namespace engine

class AnimatePacker {
public:
    // Loads the file at `path` (resolved through the search paths). What an unreadable or malformed
    // file yields (nothing) is recorded under `path` all the same.
    void loadAnimations(const std::string& path);
    // Frees the frames and animations recorded under exactly this path text; a path never loaded
    // frees nothing.
    void freeAnimations(const std::string& path);
    // An autoreleased animate action for the cached animation of that name, or null.
    engine::Animate* getAnimate(const std::string& name);
    // Flip X and flip Y as the packer's record says (false for animations it did not load), then
    // the frames once; null when the animation cache has no such animation.
    engine::Sequence* getSequence(const std::string& name);
    // sequence(sequence(a, b), c)...; fewer than two actions logs an assertion and gives null.
    engine::Sequence* createSequence(const std::vector<engine::FiniteTimeAction*>& actions);
    // The same for a null-terminated argument list: createSequence(a, b, c, nullptr).
    engine::Sequence* createSequence(engine::FiniteTimeAction* first, engine::FiniteTimeAction* second, ...);

    // The records (tools and tests).
    const std::map<std::string, Animate>& animations() const { return m_animations; }
    const std::map<std::string, std::vector<std::string>>& framePlists() const { return m_framePlists; }
    const std::map<std::string, std::set<std::string>>& animationNames() const { return m_animationNames; }

private:
    friend class Singleton<AnimatePacker>;
    AnimatePacker() = default;

    std::map<std::string, Animate> m_animations;
    std::map<std::string, std::vector<std::string>> m_framePlists;
    std::map<std::string, std::set<std::string>> m_animationNames;
};
