// Font files resolved through the search paths and kept open per file and size.
#include "engine/text/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/PicturePool.h"

namespace engine {
namespace {
// Turns a font name and size into an open SDL_ttf font and reuses what it has opened. font()
// resolves the name to a path, opens that path through fontForFile(), and goes to fallbackFont()
// when either step yields nothing; fallbackFont() opens its candidates through fontForFile() as
// well. Resolutions, open fonts and failures are remembered until purge(), so a name that did not
// resolve or a file that did not open is not tried again before then.
const char* kTag = "text";

// Sizes are opened at 18 dpi with four times the point size: FreeType then renders
// ptsize * 18 / 72 = size pixels, so quarter points survive.
constexpr unsigned kDpi = 18;

bool fileExists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The font file `name` stands for through the search paths, or empty.
std::string locate(const std::string& name) {
    FileUtils& files = FileUtils::instance();
    std::string full = files.fullPathForFilename(name);
    return files.isFileExist(full) ? full : std::string();
}

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        // Only `s` is lowered, so the suffix must be passed in lower case: "A.TTF" ends with
        // ".ttf".
        char a = s[s.size() - n + i], b = suffix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

constexpr size_t kChosenSizesPerName = 16;

int quarterPoints(float size) {
    // The integer cache key, also used as the point size at kDpi. For 12.3, effectiveSize() gives
    // 12.25 and the key is 49; 49 * 18 / 72 is 12.25 pixels again.
    return static_cast<int>(std::lround(FontCache::effectiveSize(size) * 4));
}
}  // namespace

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache()
    : m_fallbackFiles{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"} {}

FontCache::~FontCache() {
    // Closing a font after TTF_Quit() would touch freed memory; the engine never quits TTF itself.
    if (TTF_WasInit() > 0) purge();
}

float FontCache::effectiveSize(float size) {
    // NaN and both infinities become 1; positive infinity does not end up at the upper limit.
    if (!std::isfinite(size) || size < 1) size = 1;
    if (size > 1000) size = 1000;
    return std::round(size * 4) / 4;
}

bool FontCache::ensureTtf() {
    if (m_ttfReady) return true;
    // A failed start leaves m_ttfReady false, so the next request tries again.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        ENGINE_LOGE(kTag, "cannot start SDL_ttf: %s", TTF_GetError());
        return false;
    }
    m_ttfReady = true;
    return true;
}

std::string FontCache::resolveFontFile(const std::string& fontName) {
    if (fontName.empty()) return std::string();
    auto it = m_resolved.find(fontName);
    if (it != m_resolved.end()) return it->second;
    std::string found = locate(fontName);
    if (found.empty() && !endsWith(fontName, ".ttf")) found = locate(fontName + ".ttf");
    bool looksLikeFile = endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") ||
                         endsWith(fontName, ".otf") || fontName.find('/') != std::string::npos;
    // Said once per name (the result is kept below), with the font drawn instead.
    if (found.empty()) {
        std::string fallback = m_fallbackFile;
        for (size_t i = 0; fallback.empty() && i < m_fallbackFiles.size(); ++i)
            if (fileExists(m_fallbackFiles[i])) fallback = m_fallbackFiles[i];
        const size_t slash = fallback.rfind('/');
        if (slash != std::string::npos) fallback = fallback.substr(slash + 1);
        ENGINE_LOGW(kTag, "%s \"%s\" not found; text in it is drawn with %s",
                    looksLikeFile ? "font file" : "font", fontName.c_str(),
                    fallback.empty() ? "no font (none of the fallback fonts is there)" : fallback.c_str());
    }
    m_resolved[fontName] = found;
    return found;
}

TTF_Font* FontCache::fontForFile(const std::string& fullPath, float size) {
    if (!ensureTtf()) return nullptr;
    auto key = std::make_pair(fullPath, quarterPoints(size));
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    if (m_failedFiles.count(fullPath)) return nullptr;
    const std::vector<uint8_t>* bytes = fileBytes(fullPath);
    if (!bytes) {
        m_failedFiles.insert(fullPath);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* f = stream ? TTF_OpenFontIndexDPIRW(stream, 1, key.second, 0, kDpi, kDpi) : nullptr;
    if (!f) {
        ENGINE_LOGE(kTag, "cannot open font \"%s\": %s", fullPath.c_str(), TTF_GetError());
        m_failedFiles.insert(fullPath);
        return nullptr;
    }
    m_fonts[key] = f;
    return f;
}

const std::vector<uint8_t>* FontCache::fileBytes(const std::string& fullPath) {
    auto it = m_fileBytes.find(fullPath);
    if (it != m_fileBytes.end()) return it->second.get();
    auto bytes = std::make_unique<std::vector<uint8_t>>();
    FILE* f = std::fopen(fullPath.c_str(), "rb");
    bool ok = f != nullptr;
    if (ok) {
        uint8_t chunk[64 * 1024];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
        ok = !std::ferror(f);
        std::fclose(f);
    }
    // SDL's memory streams take an int size.
    if (ok && (bytes->empty() || bytes->size() > static_cast<size_t>(INT32_MAX))) ok = false;
    if (!ok) {
        ENGINE_LOGE(kTag, "cannot read font \"%s\" (%zu bytes read)", fullPath.c_str(), bytes->size());
        return nullptr;
    }
    return (m_fileBytes[fullPath] = std::move(bytes)).get();
}

void FontCache::addPurgeListener(void (*listener)()) {
    if (listener &&
        std::find(m_purgeListeners.begin(), m_purgeListeners.end(), listener) == m_purgeListeners.end())
        m_purgeListeners.push_back(listener);
}

size_t FontCache::fileBytesHeld() const {
    size_t total = 0;
    for (const auto& entry : m_fileBytes) total += entry.second->size();
    return total;
}

TTF_Font* FontCache::fallbackFont(float size) {
    if (!m_fallbackFile.empty()) {
        if (TTF_Font* f = fontForFile(m_fallbackFile, size)) return f;
    }
    for (const std::string& path : m_fallbackFiles) {
        // Checking that the file exists keeps fontForFile() from logging an error for a fallback
        // that is simply not installed. Such a path is not marked as failed and is probed again
        // next time.
        if (m_failedFiles.count(path) || !fileExists(path)) continue;
        if (TTF_Font* f = fontForFile(path, size)) {
            m_fallbackFile = path;
            return f;
        }
    }
    if (!m_fallbackMissingLogged) {
        ENGINE_LOGE(kTag, "no fallback font opens (tried %zu files); text cannot be drawn",
                    m_fallbackFiles.size());
        m_fallbackMissingLogged = true;
    }
    return nullptr;
}

TTF_Font* FontCache::font(const std::string& fontName, float size) {
    // Every label asks, often for the same few fonts. What a name and size came to stays the answer
    // until a purge or new fallback files: the resolution, the open fonts, the failures and the
    // fallback chosen are all kept until then.
    const int quarters = quarterPoints(size);
    auto chosen = m_chosen.find(fontName);
    if (chosen != m_chosen.end())
        for (const auto& sized : chosen->second)
            if (sized.first == quarters) return sized.second;
    const std::string file = resolveFontFile(fontName);
    TTF_Font* f = file.empty() ? nullptr : fontForFile(file, size);
    if (!f) f = fallbackFont(size);
    // A few sizes per name are remembered (a name asked at ever new sizes takes the long way).
    if (f) {
        auto& sizes = m_chosen[fontName];
        if (sizes.size() < kChosenSizesPerName) sizes.emplace_back(quarters, f);
    }
    return f;
}

void FontCache::setFallbackFiles(const std::vector<std::string>& paths) {
    m_fallbackFiles = paths;
    m_fallbackFile.clear();
    m_chosen.clear();
    m_fallbackMissingLogged = false;
}

void FontCache::purge() {
    GlyphCache::instance().clear();  // keyed by the fonts closed here
    for (auto& entry : m_fonts) TTF_CloseFont(entry.second);
    m_fonts.clear();
    m_chosen.clear();
    m_fileBytes.clear();  // after the fonts reading them are closed
    for (void (*listener)() : m_purgeListeners) listener();
    PicturePool::instance().releaseUnused();  // after the listeners let go of their pictures
    m_resolved.clear();
    m_failedFiles.clear();
    m_fallbackFile.clear();
    m_fallbackMissingLogged = false;
}

}  // namespace engine
