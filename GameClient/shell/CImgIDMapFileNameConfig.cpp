// Reads "imgidfile.xml" into the image id map.
#include "GameClient/shell/CImgIDMapFileNameConfig.h"

#include <tinyxml.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "GameClient/ui/CXmlParser.h"
#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace {
// Turns an XML list of images into a lookup table. Create parses the file, passes the id and src
// of the root's child elements through parseId and cutLength, and stores the accepted ones as
// fixed-size records in m_mapInfo; GetImgIDMapFileName then hands out pointers into that map. A
// bad element costs only itself, while a file-level failure returns before the map is touched.
// Nothing empties the map, so a repeated Create merges into what is already there.
const char* const kTag = "shell";

// A whole decimal integer in the int32 range (an optional sign, then digits only).
bool parseId(const char* text, int32_t* out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    // Each test stops a different input: errno a number too big for long long, the end pointer
    // trailing text such as "12px", isspace the leading blank that strtoll would skip (" 7"), and
    // the limits a value like 3000000000 that fits long long but not int32.
    if (errno != 0 || *end != '\0' || end == text || std::isspace(static_cast<unsigned char>(text[0])) ||
        value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// The longest prefix of `text` of at most `limit` bytes that does not end inside a UTF-8 character.
size_t cutLength(const char* text, size_t limit) {
    return engine::utf8BoundaryAtOrBelow(text, std::strlen(text), limit);
}
}  // namespace

const char* const CImgIDMapFileNameConfig::kFileName = "imgidfile.xml";

bool CImgIDMapFileNameConfig::Create() {
    CXmlParser parser;
    if (!parser.LoadXmlFile(kFileName, TIXML_ENCODING_UTF8)) {
        ENGINE_LOGE(kTag, "image id map: %s not loaded, no image ids known from it", kFileName);
        return false;
    }
    TiXmlElement* root = parser.GetRootNode();
    if (!root) {
        ENGINE_LOGE(kTag, "image id map: %s has no root element", kFileName);
        return false;
    }
    int index = 0;
    for (TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        // Counted before the checks, so the number in the log is the element's 1-based place under
        // the root, skipped ones included.
        ++index;
        // An element without a usable id is skipped: reusing the previous element's id would
        // silently replace that image's file name.
        const char* idText = element->Attribute("id");
        int32_t id = 0;
        if (!parseId(idText, &id)) {
            ENGINE_LOGW(kTag, "image id map: %s element %d: id \"%s\" is not a decimal number, skipped",
                        kFileName, index, idText ? idText : "(none)");
            continue;
        }
        // parseId accepts a sign and zero, so "-5" and "0" get this far and are turned away here.
        if (id <= 0) {
            ENGINE_LOGW(kTag, "image id map: %s element %d: id %d is not positive, skipped", kFileName, index,
                        static_cast<int>(id));
            continue;
        }
        const char* src = element->Attribute("src");
        if (!src) {
            ENGINE_LOGW(kTag, "image id map: %s element %d (id %d) has no src, skipped", kFileName, index,
                        static_cast<int>(id));
            continue;
        }
        // The braces zero the whole record. The copy below adds no terminator and relies on this:
        // at most 63 of the 64 bytes are overwritten.
        SImgIDMapFileName_Info info{};
        info.id = id;
        const size_t length = cutLength(src, sizeof info.fileName - 1);
        if (length < std::strlen(src))
            ENGINE_LOGW(kTag, "image id map: %s id %d: src \"%s\" is longer than %zu bytes, cut", kFileName,
                        static_cast<int>(id), src, sizeof info.fileName - 1);
        std::memcpy(info.fileName, src, length);
        m_mapInfo[id] = info;
    }
    return true;
}

const SImgIDMapFileName_Info* CImgIDMapFileNameConfig::GetImgIDMapFileName(int32_t id) const {
    auto it = m_mapInfo.find(id);
    return it == m_mapInfo.end() ? nullptr : &it->second;
}
