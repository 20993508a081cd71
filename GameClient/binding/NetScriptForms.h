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

namespace net_binding {

// SendData(text, len): a body of `len` bytes, the text's then zeros (as Init and Write); negative
// and oversized counts are refused with the socket manager's log line.
void SendData(ISocketManager* self, lua_State* L, const char* text, int len);
// OnRecv(data, len): `len` bytes into the receive stream, the text's then zeros; a negative count
// is refused (logged).
void OnRecv(CSocketManager* self, lua_State* L, const char* data, int len);
// Init(text, len): a buffer of `len` bytes holding the text's bytes, zeros after them.
void Init(CDataArchive* self, lua_State* L, const char* text, int len);
// Write(text, len): `len` bytes, the text's then zeros; BOOL as the native Write.
BOOL Write(CDataArchive* self, lua_State* L, const char* text, int len);
// Read(len): pushes the next `len` bytes as a string, zero bytes included; "" when refused (cursor
// kept, logged). Returns its stack index.
int Read(CDataArchive* self, lua_State* L, int len);
// The archive's helpers that need no archive, called on one as the scripts do.
int Byte2Int(CDataArchive* self, int b);
bool isBigEdian(CDataArchive* self);
// Destroys `archive` (refused for the global archive) and turns its script value into a null object.
void deleteData(CDataArchive* self, CDataArchive* archive);
// writeString(text, len): `len` bytes, the text's then zeros (pass #text + 1 for the zero byte).
void writeString(CDataArchive* self, lua_State* L, const char* text, int len);
// writeBuffer(value, type, len): the number as a 32-bit integer (toInt32) passed by address and
// converted by `type` ("short"/"WORD" convert its first two bytes); `len` at most 4. Returns the
// integer.
int writeBuffer(CDataArchive* self, double value, const char* type, int len);
void writeFloat(CDataArchive* self, float value);
// writeLong(value): the number as a 32-bit integer (toInt32).
void writeLong(CDataArchive* self, double value);

// A script number as the 32 bits the archive writes: truncated toward zero; the signed and the
// unsigned range both fit (4294967295 gives -1); beyond them it saturates (below -2^31 to INT32_MIN,
// from 2^32 to all bits set); NaN gives 0. Never undefined behaviour.
int32_t toInt32(double value);

}  // namespace net_binding
