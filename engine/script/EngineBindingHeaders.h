// The engine headers the generated engine binding (engine.pkg) needs. Included only there.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/actions/FlipX.h"
#include "engine/actions/FlipY.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintBy.h"
#include "engine/actions/TintTo.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Scheduler.h"
#include "engine/resources/Animation.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/script/ScriptBindingHelpers.h"

// The engine's functions take strings as std::string: a nil argument (which tolua++ lets through
// as a null pointer) arrives as "" instead of a null that could not become a std::string.
#undef tolua_tostring
// Routes the tolua_tostring calls that come after it through a wrapper that replaces a null result
// with an empty string. The macro covers whatever code follows the include, so the binding's calls
// need no change of their own. Its place after the includes matters: defined earlier, it would
// also rewrite uses of the name inside those headers.
#define tolua_tostring(L, narg, def) ::engine::toluaToStringOrEmpty(L, narg, def)
namespace engine {
// The default still goes to the original function, which decides when to use it; the empty string
// steps in just when the outcome is null.
inline const char* toluaToStringOrEmpty(lua_State* L, int narg, const char* def) {
    // The parentheses keep the function-like macro from expanding, since its name is not directly
    // followed by an opening parenthesis. Without them this call would be rewritten to name the
    // wrapper instead of the original.
    const char* text = (::tolua_tostring)(L, narg, def);
    // The literal has static storage, so the returned pointer stays valid after the call.
    return text ? text : "";
}
}  // namespace engine
