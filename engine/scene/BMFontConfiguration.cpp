// Reading AngelCode BMFont text files into glyph, kerning and page tables, cached per file.
#include "engine/scene/BMFontConfiguration.h"

#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {
namespace {
// Turns .fnt text into lookup tables and keeps one parsed result per resolved path. cached()
// resolves the name, looks in the map and, on a miss, reads the bytes and passes them to
// createWithText(). That runs parse(), which cuts the text into lines, lets splitLine() break each
// into a tag and fields, and has readInt() check the numbers. One malformed line rejects the whole
// file, so a caller gets complete tables or null. Pages and characters are matched up only after
// the last line, because they may come in either order.
const char* kTag = "scene";
// This is 1048576, well below 2^24, so an accepted coordinate converts to float for the Rect
// without rounding.
constexpr long kMaxCoordinate = 1 << 20;

std::map<std::string, BMFontConfiguration*>& cache() {
    // Lives to process exit, as the texture cache does: a map destroyed with the statics would
    // leave its configurations unreachable (a leak) when nothing purged it first.
    static auto* c = new std::map<std::string, BMFontConfiguration*>();
    return *c;
}

// One "tag key=value key="quoted value" ..." line.
struct Line {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> fields;

    // Scans in line order, so when a key is repeated its first value counts. The pointer leads
    // into fields and is good only while the Line stays unchanged.
    const std::string* get(const char* key) const {
        for (const auto& f : fields) {
            if (f.first == key) return &f.second;
        }
        return nullptr;
    }
};

// The line "char id=65 x=10" gives the tag "char" and the fields id=65 and x=10. A blank line
// succeeds with an empty tag, which parse() ignores. Blanks around '=' are refused: in "id = 65" a
// blank follows the key where '=' must stand.
bool splitLine(const std::string& text, Line* out) {
    size_t i = 0, n = text.size();
    auto skipBlanks = [&]() {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipBlanks();
    size_t start = i;
    while (i < n && text[i] != ' ' && text[i] != '\t') ++i;
    out->tag = text.substr(start, i - start);
    while (true) {
        skipBlanks();
        if (i >= n) return true;
        start = i;
        while (i < n && text[i] != '=' && text[i] != ' ' && text[i] != '\t') ++i;
        std::string key = text.substr(start, i - start);
        if (i >= n || text[i] != '=') return false;
        ++i;
        std::string value;
        if (i < n && text[i] == '"') {
            size_t close = text.find('"', i + 1);
            if (close == std::string::npos) return false;
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            start = i;
            while (i < n && text[i] != ' ' && text[i] != '\t') ++i;
            value = text.substr(start, i - start);
        }
        out->fields.emplace_back(std::move(key), std::move(value));
    }
}

// A whole-string decimal integer within +-limit.
bool readInt(const Line& line, const char* key, long limit, long* out, bool required = true) {
    const std::string* v = line.get(key);
    // A missing optional key succeeds without touching *out, so the value the caller initialised
    // it with is the default.
    if (!v) return !required;
    // strtol would turn empty text into 0 with end at the terminator, which the test below would
    // accept.
    if (v->empty()) return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(v->c_str(), &end, 10);
    // errno catches values too large for long, and *end catches trailing text such as "12px". The
    // limit itself is accepted.
    if (errno != 0 || *end != '\0' || value > limit || value < -limit) return false;
    *out = value;
    return true;
}
}  // namespace

BMFontConfiguration* BMFontConfiguration::cached(const std::string& fntFile) {
    if (fntFile.empty()) {
        ENGINE_LOGE(kTag, "no font file given");
        return nullptr;
    }
    FileUtils& files = FileUtils::instance();
    // The resolved path is the cache key, so two names that lead to the same file share one
    // configuration.
    std::string full = files.fullPathForFilename(fntFile);
    auto it = cache().find(full);
    if (it != cache().end()) return it->second;
    if (!files.isFileExist(full)) {
        ENGINE_LOGE(kTag, "font file \"%s\" not found", fntFile.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!files.getFileData(full, &bytes)) return nullptr;  // logged
    // "fonts/a.fnt" gives "fonts/". Without a slash, rfind returns npos, npos + 1 wraps to 0 and
    // the directory is empty.
    std::string directory = full.substr(0, full.rfind('/') + 1);
    BMFontConfiguration* config = createWithText(std::string(bytes.begin(), bytes.end()), directory, fntFile);
    // Failures are not remembered, so the next request reads the file again.
    if (!config) return nullptr;
    // The new configuration is only autoreleased; this reference is the cache's own, and
    // purgeCache() gives it back.
    config->retain();
    cache()[full] = config;
    return config;
}

void BMFontConfiguration::purgeCache() {
    for (auto& entry : cache()) entry.second->release();
    cache().clear();
}

BMFontConfiguration* BMFontConfiguration::createWithText(const std::string& text,
                                                         const std::string& directory,
                                                         const std::string& nameForLog) {
    BMFontConfiguration* config = new BMFontConfiguration();
    if (!config->parse(text, directory, nameForLog)) {
        delete config;
        return nullptr;
    }
    config->autorelease();
    return config;
}

const BMFontChar* BMFontConfiguration::findChar(uint32_t id) const {
    auto it = m_chars.find(id);
    return it == m_chars.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    // The first character fills the upper 32 bits and the second the lower, as parse() stores
    // them, so (65, 86) and (86, 65) are separate pairs.
    auto it = m_kernings.find((static_cast<uint64_t>(first) << 32) | second);
    return it == m_kernings.end() ? 0 : it->second;
}

bool BMFontConfiguration::parse(const std::string& text, const std::string& directory,
                                const std::string& nameForLog) {
    bool sawCommon = false;
    int lineNumber = 0;
    size_t pos = 0;
    auto fail = [&](const char* why) {
        ENGINE_LOGE(kTag, "cannot read \"%s\": %s at line %d", nameForLog.c_str(), why, lineNumber);
        return false;
    };
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // readInt() works on C strings, so without this check a number would end at an embedded
        // NUL and the rest of its value would go unnoticed.
        if (raw.find('\0') != std::string::npos) return fail("NUL byte");
        Line line;
        if (!splitLine(raw, &line)) return fail("malformed field");
        if (line.tag == "common") {
            long lineHeight = 0, base = 0;
            if (!readInt(line, "lineHeight", 100000, &lineHeight) || lineHeight <= 0)
                return fail("bad lineHeight");
            if (!readInt(line, "base", 100000, &base, false)) return fail("bad base");
            m_lineHeight = static_cast<int>(lineHeight);
            m_base = static_cast<int>(base);
            sawCommon = true;
        } else if (line.tag == "page") {
            long id = 0;
            // readInt() lets the limit itself through, hence the extra >= test: valid ids are 0 to
            // 63.
            if (!readInt(line, "id", kMaxPages, &id) || id < 0 || id >= kMaxPages) return fail("bad page id");
            const std::string* file = line.get("file");
            if (!file || file->empty()) return fail("page without file");
            m_pages[static_cast<int>(id)] = (!file->empty() && (*file)[0] == '/') ? *file : directory + *file;
        } else if (line.tag == "char") {
            if (m_chars.size() >= kMaxChars) return fail("too many characters");
            long id, x, y, w, h, xo = 0, yo = 0, xa = 0, page = 0;
            if (!readInt(line, "id", 0x10FFFF, &id) || id < 0) return fail("bad char id");
            if (!readInt(line, "x", kMaxCoordinate, &x) || !readInt(line, "y", kMaxCoordinate, &y) ||
                !readInt(line, "width", kMaxCoordinate, &w) || !readInt(line, "height", kMaxCoordinate, &h) ||
                x < 0 || y < 0 || w < 0 || h < 0) {
                return fail("bad char rectangle");
            }
            // Offsets and advance may be negative. A page of 64 passes here but cannot exist in
            // m_pages, so the final check refuses it.
            if (!readInt(line, "xoffset", kMaxCoordinate, &xo, false) ||
                !readInt(line, "yoffset", kMaxCoordinate, &yo, false) ||
                !readInt(line, "xadvance", kMaxCoordinate, &xa, false) ||
                !readInt(line, "page", kMaxPages, &page, false) || page < 0) {
                return fail("bad char metrics");
            }
            BMFontChar c;
            c.id = static_cast<uint32_t>(id);
            c.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                          static_cast<float>(h));
            c.xOffset = static_cast<int>(xo);
            c.yOffset = static_cast<int>(yo);
            c.xAdvance = static_cast<int>(xa);
            c.page = static_cast<int>(page);
            m_chars[c.id] = c;
        } else if (line.tag == "kerning") {
            if (m_kernings.size() >= kMaxKernings) return fail("too many kerning pairs");
            long first, second, amount;
            if (!readInt(line, "first", 0x10FFFF, &first) || !readInt(line, "second", 0x10FFFF, &second) ||
                !readInt(line, "amount", kMaxCoordinate, &amount) || first < 0 || second < 0) {
                return fail("bad kerning");
            }
            m_kernings[(static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second)] =
                static_cast<int>(amount);
        }
        // info, chars, kernings and unknown lines carry nothing the labels need.
    }
    if (!sawCommon) return fail("no common line");
    if (!m_pages.count(0)) return fail("no page 0");
    for (const auto& c : m_chars) {
        if (!m_pages.count(c.second.page)) return fail("character on a missing page");
    }
    return true;
}

}  // namespace engine
