// Script forms of the animation player's operations whose script arguments differ from the
// native ones. Called only by the generated binding.
#pragma once

#include "engine/script/ToluaSupport.h"

class CAnimateParser;
namespace engine {
class Sprite;
}

namespace anim_binding {

// getSpriteByPath with the path components as a Lua array of strings; anything else is a script
// error (raised once the call has returned) and gives nil.
engine::Sprite* getSpriteByPath(CAnimateParser* self, lua_State* L, int tableIndex);

}  // namespace anim_binding
