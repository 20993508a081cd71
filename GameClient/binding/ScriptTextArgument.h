// The text arguments of the bound calls whose native functions give a null text a meaning (a null
// font measures nothing, a null name gives no sprite, a null key is the HTTP request's own failed
// precondition, a null caption or font name is ignored): such an argument is declared as a lua_Object in the
// .pkg file and read here, so that nil reaches the native function as null. Every other text argument keeps
// the binding's check, for which nil is an argument error. Used only by the script forms.
#pragma once

#include <cstddef>

struct lua_State;

namespace client_binding {

// The text of the bound call's argument at stack index `index`: a string's bytes or a number's
// text (valid while the call runs; `*length` gets the byte count when given), null for nil or a
// missing argument. Any other value is the binding's argument error for `function`, raised once
// the call has returned: the result is then null and `*ok` false (otherwise left as it is).
const char* nullableText(lua_State* L, int index, const char* function, bool* ok, size_t* length = nullptr);

}  // namespace client_binding
