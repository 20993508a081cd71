// Font resolution and the cache of open fonts. A font name is looked up as a font file through the
// file utilities' search paths, as given and with ".ttf" appended; a name that is no file (such as
// the widgets' default "Marker Felt", or a system font name) resolves to the fallback font, the
// first of the fallback files that opens (WenQuanYi Micro Hei, which covers Latin and Chinese, then
// DejaVu Sans). Fonts are opened once per (file, size); sizes are kept to a quarter point. Each
// font file is read into memory once and every size is opened from those bytes: FreeType reading
// glyphs through a file stream costs a seek and a read per glyph. The bytes are a private copy,
// never a mapping, so an update rewriting the file in place cannot pull them away.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    static FontCache& instance();

    // The font file a name stands for: a full path, or empty when the name is no font file (the
    // fallback is then used).
    std::string resolveFontFile(const std::string& fontName);

    // The open font for a name and size in points (clamped to 1..1000). A file that does not open
    // is logged once and replaced by the fallback. Null only when no fallback opens either (logged
    // once). Owned by the cache; valid until purge().
    TTF_Font* font(const std::string& fontName, float size);
    // The fallback font at that size; null (logged once) when none opens.
    TTF_Font* fallbackFont(float size);
    // Opens exactly that file at that size; null and one log line naming the file when it does not
    // open (each failing file is logged once).
    TTF_Font* fontForFile(const std::string& fullPath, float size);

    // Fallback files, tried in order. Default: the Debian WenQuanYi and DejaVu paths.
    void setFallbackFiles(const std::vector<std::string>& paths);
    const std::vector<std::string>& getFallbackFiles() const { return m_fallbackFiles; }

    // Closes every font (they are reopened on demand), drops the files' bytes and the cached glyphs,
    // and forgets resolutions and failures.
    void purge();

    // Bytes of font files held in memory (tests and benchmarks).
    size_t fileBytesHeld() const;

    // Called at every purge, after the fonts are closed (caches of what the fonts drew). Once per
    // function.
    void addPurgeListener(void (*listener)());

    // The size the cache actually uses for `size` (quarter points, clamped).
    static float effectiveSize(float size);

private:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool ensureTtf();
    // The file's bytes, read on first use; null (logged) when it cannot be read.
    const std::vector<uint8_t>* fileBytes(const std::string& fullPath);

    std::vector<std::string> m_fallbackFiles;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;  // (path, quarter points)
    std::map<std::string, std::string> m_resolved;             // name -> full path or ""
    // name -> (quarter points, the font font() gave)
    std::unordered_map<std::string, std::vector<std::pair<int, TTF_Font*>>> m_chosen;
    // The bytes every open font of a file reads; dropped only after those fonts are closed.
    std::map<std::string, std::unique_ptr<std::vector<uint8_t>>> m_fileBytes;
    std::set<std::string> m_failedFiles;
    std::vector<void (*)()> m_purgeListeners;
    std::string m_fallbackFile;  // the fallback that opened; empty until one did
    bool m_fallbackMissingLogged = false;
    bool m_ttfReady = false;
};

}  // namespace engine
