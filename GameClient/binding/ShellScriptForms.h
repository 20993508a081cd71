// Script forms of the global client's operations whose text arguments may be nil: a nil text or
// font measures (0, 0), a nil name gives no sprite. Called only by the generated binding.
#pragma once

#include "engine/math/Size.h"
#include "engine/script/ToluaSupport.h"

class CGlobalClient;
namespace engine {
class Sprite;
}

namespace shell_binding {

engine::Size GetFontSize(CGlobalClient* self, lua_State* L, lua_Object text, lua_Object font, float size);
engine::Sprite* GetSprite(CGlobalClient* self, lua_State* L, lua_Object name);

}  // namespace shell_binding
