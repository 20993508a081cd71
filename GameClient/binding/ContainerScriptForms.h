// Script forms of the scrolling containers' delegate accessors. A script delegate is a Lua table of
// optional functions, called as methods with the view:
//
//     local watcher = {}
//     function watcher:scrollViewDidScroll(view) print(view:getContentOffset().y) end
//     function watcher:scrollViewDidZoom(view) end
//     list:setDelegate(watcher)   -- list:getDelegate() == watcher
//     list:setDelegate(nil)       -- no delegate
//
// The view holds the table (it cannot be collected while set) and looks the functions up at each
// call, so a script may add or replace them later. Native delegates (XSuperScrollViewDelegate,
// XPageDelegate objects) are accepted as well. Called only by the generated binding.
#pragma once

#include "engine/script/ToluaSupport.h"

class XPage;
class XScrollViewBase;
class XSuperScrollView;

namespace containers_binding {

// `delegate` is the stack index of a table, a native delegate of the view's kind, or nil; anything
// else raises a script error and changes nothing.
void setDelegate(XSuperScrollView* self, lua_State* L, int delegate);
void setDelegate(XPage* self, lua_State* L, int delegate);
// The table, the native delegate, or nil; returns its stack index.
int getDelegate(XSuperScrollView* self, lua_State* L);
int getDelegate(XPage* self, lua_State* L);

}  // namespace containers_binding
