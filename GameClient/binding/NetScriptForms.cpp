// Script forms of the archive and socket manager operations.
#include "GameClient/binding/NetScriptForms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <vector>

#include "GameClient/net/CDataArchive.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/net/PacketCut.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptObjects.h"
#include "engine/script/ToluaSupport.h"

namespace net_binding {
namespace {
const char* const kTag = "script";

// `len` bytes: the script text's own bytes (argument 2), then zeros. Negative counts give none.
std::vector<char> textBytes(lua_State* L, const char* text, int len) {
    size_t have = 0;
    const char* bytes = L ? lua_tolstring(L, 2, &have) : text;
    if (!L && text) have = std::strlen(text);
    if (!bytes) have = 0;
    std::vector<char> out(len > 0 ? static_cast<size_t>(len) : 0, 0);
    if (bytes && !out.empty()) std::memcpy(out.data(), bytes, std::min(have, out.size()));
    return out;
}

// Counts reach far past the script's text only by mistake (a saturated huge number): zeros past the
// text may complete one largest packet, no more, so that no count allocates or feeds gigabytes.
bool refusedPadding(lua_State* L, const char* text, int len, const char* what) {
    size_t have = 0;
    if (L && lua_tolstring(L, 2, &have) == nullptr) have = 0;
    if (!L && text) have = std::strlen(text);
    if (len < 0 || static_cast<size_t>(len) <= have + kLargestPacket) return false;
    ENGINE_LOGW(kTag, "%s: refused a count of %d bytes for %zu given", what, len, have);
    return true;
}

// Feeds `len` bytes to the socket manager's stream: the text's own, then zeros, in pieces (the
// stream cuts packets the same whatever the pieces), so no count allocates more than a piece.
void feedPadded(CSocketManager* self, const char* bytes, size_t have, int len) {
    char piece[4096];
    size_t left = static_cast<size_t>(len);
    size_t from = 0;
    while (left > 0) {
        size_t n = std::min(left, sizeof piece);
        size_t copied = from < have ? std::min(n, have - from) : 0;
        if (copied) std::memcpy(piece, bytes + from, copied);
        std::memset(piece + copied, 0, n - copied);
        self->OnRecv(piece, static_cast<int>(n));
        from += n;
        left -= n;
    }
}
}  // namespace

int32_t toInt32(double value) {
    if (std::isnan(value)) return 0;
    double t = std::trunc(value);
    if (t <= -2147483648.0) return INT32_MIN;
    if (t >= 4294967295.0) return -1;  // all 32 bits set
    if (t < 2147483648.0) return static_cast<int32_t>(t);
    return static_cast<int32_t>(static_cast<uint32_t>(t));  // the unsigned reading of the same bits
}

void SendData(ISocketManager* self, lua_State* L, const char* text, int len) {
    // Negative and oversized counts are refused and logged by the socket manager before it reads.
    if (len < 0 || len > CSocketManager::kSendArchiveSize) {
        self->SendData(text, len);
        return;
    }
    std::vector<char> body = textBytes(L, text, len);
    self->SendData(body.data(), len);
}

void OnRecv(CSocketManager* self, lua_State* L, const char* data, int len) {
    if (len < 0) {
        ENGINE_LOGW(kTag, "OnRecv: refused a count of %d bytes", len);
        return;
    }
    size_t have = 0;
    const char* bytes = L ? lua_tolstring(L, 2, &have) : data;
    if (!L && data) have = std::strlen(data);
    if (!bytes) have = 0;
    if (refusedPadding(L, data, len, "OnRecv")) return;
    feedPadded(self, bytes, have, len);
}

void Init(CDataArchive* self, lua_State* L, const char* text, int len) {
    if (len < 0) {
        self->Init(nullptr, len);  // refused and logged by the archive
        return;
    }
    if (refusedPadding(L, text, len, "Init")) return;
    std::vector<char> bytes = textBytes(L, text, len);
    self->Init(bytes.data(), len);
}

BOOL Write(CDataArchive* self, lua_State* L, const char* text, int len) {
    if (len < 0) return self->Write(nullptr, len);
    if (refusedPadding(L, text, len, "Write")) return FALSE;
    std::vector<char> bytes = textBytes(L, text, len);
    return self->Write(bytes.data(), len);
}

int Read(CDataArchive* self, lua_State* L, int len) {
    // The archive refuses a count past its end before copying; bound it first so that no count
    // allocates more than the archive holds.
    if (len <= 0 || len > self->GetLeftBufferLen()) {
        if (len != 0) self->Read(nullptr, len);  // refused and logged by the archive
        lua_pushliteral(L, "");
        return lua_gettop(L);
    }
    std::vector<char> out(static_cast<size_t>(len));
    if (!self->Read(out.data(), len)) {
        lua_pushliteral(L, "");
    } else {
        lua_pushlstring(L, out.data(), out.size());
    }
    return lua_gettop(L);
}

int Byte2Int(CDataArchive* self, int b) {
    return CDataArchive::Byte2Int(b);
}

bool isBigEdian(CDataArchive* self) {
    return CDataArchive::isBigEdian();
}

void deleteData(CDataArchive* self, CDataArchive* archive) {
    if (!archive || engine::refuseUnownedDelete(archive)) return;
    // Its script value (and the collector's claim on it, if any) ends here too.
    engine::markScriptObject(archive, "CDataArchive");
    engine::forgetScriptObject(archive);
    CDataArchive::deleteData(archive);
}

void writeString(CDataArchive* self, lua_State* L, const char* text, int len) {
    if (len < 0) {
        self->writeString(nullptr, len);
        return;
    }
    if (refusedPadding(L, text, len, "writeString")) return;
    std::vector<char> bytes = textBytes(L, text, len);
    self->writeString(bytes.data(), len);
}

int writeBuffer(CDataArchive* self, double value, const char* type, int len) {
    int32_t v = toInt32(value);
    std::string name = type ? type : "";
    if (len > 4 || len < 0) {
        ENGINE_LOGW(kTag, "writeBuffer: a number has 4 bytes, %d asked for; nothing written", len);
        return v;
    }
    // The 32-bit integer passed by address: "short" and "WORD" convert its first two bytes and
    // carry the rest as they lie (so len 4 gives 56 78 34 12 for 0x12345678 on the phone).
    unsigned char source[4];
    std::memcpy(source, &v, 4);
    self->writeBuffer(source, name, len);
    return v;
}

void writeFloat(CDataArchive* self, float value) {
    self->writeFloat(&value);
}

void writeLong(CDataArchive* self, double value) {
    self->writeLong(toInt32(value));
}

}  // namespace net_binding
