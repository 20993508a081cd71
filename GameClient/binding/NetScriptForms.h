// Script forms of the net classes' operations where the script-facing arguments differ from the
// native ones (texts with byte counts, numbers passed by address). Called only by the generated
// binding; `L` is the calling script's state, whose argument 2 is the text.
#pragma once

#include <string>

#include "GameClient/shell/WinTypes.h"

struct lua_State;
class CDataArchive;
class ISocketManager;
class CSocketManager;

namespace client_binding {

// SendData(text, len): at most the text's bytes are sent as the body; a count beyond them is cut
// to the text (logged).
void SendData(ISocketManager* self, lua_State* L, const char* text, int len);
// OnRecv(data, len): the same rule for the chunk.
void OnRecv(CSocketManager* self, lua_State* L, const char* data, int len);
// Init(text, len): a buffer of `len` bytes holding the text's bytes, zeros after them.
void Init(CDataArchive* self, lua_State* L, const char* text, int len);
// Write(text, len): `len` bytes, the text's then zeros; BOOL as the native Write.
BOOL Write(CDataArchive* self, lua_State* L, const char* text, int len);
// Read(len): the next `len` bytes as a string; "" when refused (cursor kept).
std::string Read(CDataArchive* self, int len);
// writeString(text, len): `len` bytes, the text's then zeros (pass #text + 1 for the zero byte).
void writeString(CDataArchive* self, lua_State* L, const char* text, int len);
// writeBuffer(value, type, len): the number as a 32-bit integer (wrapped, truncated toward zero)
// written by `type` ("short"/"WORD" take its low 16 bits); `len` at most 4. Returns the integer.
int writeBuffer(CDataArchive* self, double value, const char* type, int len);
void writeFloat(CDataArchive* self, float value);
// writeLong(value): the number as a 32-bit integer (wrapped).
void writeLong(CDataArchive* self, double value);

// A script number as a 32-bit integer: truncated toward zero, wrapped modulo 2^32 (4294967295
// gives -1), NaN and infinities give 0. Never undefined behaviour.
int32_t toInt32(double value);

}  // namespace client_binding

using namespace client_binding;
