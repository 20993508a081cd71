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
#include "engine/base/Log.h"

namespace client_binding {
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

// The text's bytes, cut to `len` (with a log line when the count was larger).
std::vector<char> cutText(lua_State* L, const char* text, int len, const char* what) {
    size_t have = 0;
    const char* bytes = L ? lua_tolstring(L, 2, &have) : text;
    if (!bytes) return {};
    size_t n = len > 0 ? static_cast<size_t>(len) : 0;
    if (n > have) {
        ENGINE_LOGW(kTag, "%s: count %d beyond the text's %u bytes, cut to the text", what, len,
                    static_cast<unsigned>(have));
        n = have;
    }
    return std::vector<char>(bytes, bytes + n);
}
}  // namespace

int32_t toInt32(double value) {
    if (!std::isfinite(value)) return 0;
    double t = std::trunc(value);
    double wrapped = std::fmod(t, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

void SendData(ISocketManager* self, lua_State* L, const char* text, int len) {
    std::vector<char> body = cutText(L, text, len, "SendData");
    self->SendData(body.data(), static_cast<int>(body.size()));
}

void OnRecv(CSocketManager* self, lua_State* L, const char* data, int len) {
    std::vector<char> chunk = cutText(L, data, len, "OnRecv");
    if (!chunk.empty()) self->OnRecv(chunk.data(), static_cast<int>(chunk.size()));
}

void Init(CDataArchive* self, lua_State* L, const char* text, int len) {
    if (len < 0) {
        self->Init(nullptr, len);  // refused and logged by the archive
        return;
    }
    std::vector<char> bytes = textBytes(L, text, len);
    self->Init(bytes.data(), len);
}

BOOL Write(CDataArchive* self, lua_State* L, const char* text, int len) {
    if (len < 0) return self->Write(nullptr, len);
    std::vector<char> bytes = textBytes(L, text, len);
    return self->Write(bytes.data(), len);
}

std::string Read(CDataArchive* self, int len) {
    if (len <= 0) return std::string();
    std::string out(static_cast<size_t>(len), '\0');
    if (!self->Read(&out[0], len)) return std::string();
    return out;
}

void writeString(CDataArchive* self, lua_State* L, const char* text, int len) {
    if (len < 0) {
        self->writeString(nullptr, len);
        return;
    }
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
    // The value's bytes in host order, zero-padded: every len up to 4 stays inside.
    unsigned char source[8] = {0};
    if (name == "short" || name == "WORD") {
        uint16_t narrow = static_cast<uint16_t>(static_cast<uint32_t>(v));
        std::memcpy(source, &narrow, 2);
    } else {
        std::memcpy(source, &v, 4);
    }
    self->writeBuffer(source, name, len);
    return v;
}

void writeFloat(CDataArchive* self, float value) {
    self->writeFloat(&value);
}

void writeLong(CDataArchive* self, double value) {
    self->writeLong(toInt32(value));
}

}  // namespace client_binding
