// Font resolution and the cache of open fonts. A font name is looked up as a font file through the
// file utilities' search paths, as given and with ".ttf" appended; a name that is no file (such as
// the widgets' default "Marker Felt", or a system font name) resolves to the fallback font, the
// first of the fallback files that opens (WenQuanYi Micro Hei, which covers Latin and Chinese, then
// DejaVu Sans). Fonts are opened once per (file, size); sizes are kept to a quarter point.
// Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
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

    // Closes every font (they are reopened on demand) and forgets resolutions and failures.
    void purge();

    // The size the cache actually uses for `size` (quarter points, clamped).
    static float effectiveSize(float size);

private:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    bool ensureTtf();

    std::vector<std::string> m_fallbackFiles;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;  // (path, quarter points)
    std::map<std::string, std::string> m_resolved;             // name -> full path or ""
    std::set<std::string> m_failedFiles;
    std::string m_fallbackFile;  // the fallback that opened; empty until one did
    bool m_fallbackMissingLogged = false;
    bool m_ttfReady = false;
};

}  // namespace engine
