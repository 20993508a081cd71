// AnimatePacker: plist animation files into the engine's caches (see the header).
#include "GameClient/anim/AnimatePacker.h"

#include <cstdarg>

#include "GameClient/anim/AnimateSaxDelegator.h"
#include "engine/actions/Animate.h"
#include "engine/actions/FlipX.h"
#include "engine/actions/FlipY.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/resources/Animation.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SAXParser.h"
#include "engine/resources/SpriteFrameCache.h"

namespace {

// A frame list path is relative to the folder of the animation file.
std::string besideFile(const std::string& fullPath, const std::string& relative) {
    // For "/res/anim/walk.plist" the entry "frames.plist" becomes "/res/anim/frames.plist";
    // absolute entries pass unchanged.
    if (engine::FileUtils::isAbsolutePath(relative)) return relative;
    const size_t slash = fullPath.rfind('/');
    return slash == std::string::npos ? relative : fullPath.substr(0, slash + 1) + relative;
}

}  // namespace

// Works in two stages: the parser first fills the delegator with plain records, then those are
// turned into cached frames and animations. What was added is remembered under `path`, so that
// freeAnimations can take it out again.
void AnimatePacker::loadAnimations(const std::string& path) {
    const std::string full = engine::FileUtils::instance().fullPathForFilename(path);
    engine::SAXParser parser;
    if (!parser.init("UTF-8")) return;
    AnimateSaxDelegator delegator;
    // The parser is given only a pointer, so the delegator has to live through the parse; its
    // lists are read afterwards.
    parser.setDelegator(&delegator);
    parser.parse(full.c_str());

    // The frame lists must be loaded before the loop below, which looks up sprite frames by name.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    for (const std::string& plist : delegator.m_plists)
        frames.addSpriteFramesWithFile(besideFile(full, plist));

    std::set<std::string> names;
    for (const Animate& record : delegator.m_animates) {
        std::vector<engine::SpriteFrame*> list;
        list.reserve(record.spriteFrames.size());
        // A frame the cache lacks is left out (the cache logs it): the animation plays the others.
        for (const std::string& name : record.spriteFrames)
            if (engine::SpriteFrame* frame = frames.spriteFrameByName(name)) list.push_back(frame);
        engine::Animation* animation = engine::Animation::createWithSpriteFrames(list, record.delay, 1);
        engine::AnimationCache::instance().addAnimation(animation, record.name);
        names.insert(record.name);
    }
    // The engine animation is created without the flips, so the records are kept for getSequence
    // to read them. If a name occurs twice in the file, the later record replaces the earlier one.
    for (const Animate& record : delegator.m_animates) m_animations[record.name] = record;
    // The key is the path as passed in, not the resolved one, so freeAnimations needs the same
    // string. The lists are kept as written in the file and resolved again when freed.
    m_framePlists[path] = delegator.m_plists;
    m_animationNames[path] = std::move(names);
}

// Undoes loadAnimations for the same `path`. A path that was not loaded, or was already freed, has
// no entries and nothing happens.
void AnimatePacker::freeAnimations(const std::string& path) {
    const std::string full = engine::FileUtils::instance().fullPathForFilename(path);
    auto plists = m_framePlists.find(path);
    if (plists != m_framePlists.end()) {
        for (const std::string& plist : plists->second)
            engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(besideFile(full, plist));
        m_framePlists.erase(plists);
    }
    auto names = m_animationNames.find(path);
    if (names != m_animationNames.end()) {
        // Removal goes by name alone, so an animation of the same name loaded from another file
        // goes too; names need to be unique across the files loaded together.
        for (const std::string& name : names->second) {
            engine::AnimationCache::instance().removeAnimationByName(name);
            m_animations.erase(name);
        }
        m_animationNames.erase(names);
    }
}

engine::Animate* AnimatePacker::getAnimate(const std::string& name) {
    engine::Animation* animation = engine::AnimationCache::instance().animationByName(name);
    return animation ? engine::Animate::create(animation) : nullptr;
}

engine::Sequence* AnimatePacker::getSequence(const std::string& name) {
    engine::Animation* animation = engine::AnimationCache::instance().animationByName(name);
    if (!animation) return nullptr;
    // An animation cached without a record here still plays, with both flips off.
    bool flipX = false, flipY = false;
    auto record = m_animations.find(name);
    if (record != m_animations.end()) {
        flipX = record->second.flipX;
        flipY = record->second.flipY;
    }
    // The flips come first so the sprite is turned before its first frame shows. They are included
    // even when false, which clears a flip left by an earlier sequence.
    return createSequence(
        {engine::FlipX::create(flipX), engine::FlipY::create(flipY), engine::Animate::create(animation)});
}

// Nests pairs from the left: {a, b, c} becomes ((a, b), c). At least two actions are required
// because the first two are read without a further test; a pair that cannot be created ends the
// loop and null is returned.
engine::Sequence* AnimatePacker::createSequence(const std::vector<engine::FiniteTimeAction*>& actions) {
    if (!ENGINE_ASSERT(actions.size() >= 2)) return nullptr;
    engine::Sequence* result = engine::Sequence::createWithTwoActions(actions[0], actions[1]);
    for (size_t i = 2; i < actions.size() && result; ++i)
        result = engine::Sequence::createWithTwoActions(result, actions[i]);
    return result;
}

// Arguments after `second` are read until a null pointer, so a call must end with one even for two
// actions. The extra arguments carry no type check: each has to be passed as an
// engine::FiniteTimeAction pointer.
engine::Sequence* AnimatePacker::createSequence(engine::FiniteTimeAction* first,
                                                engine::FiniteTimeAction* second, ...) {
    engine::Sequence* result = engine::Sequence::createWithTwoActions(first, second);
    va_list args;
    va_start(args, second);
    while (result) {
        auto* next = va_arg(args, engine::FiniteTimeAction*);
        if (!next) break;
        result = engine::Sequence::createWithTwoActions(result, next);
    }
    // Both ways out of the loop, the closing null and a failed pair, pass through here, as
    // va_start requires a matching va_end.
    va_end(args);
    return result;
}
