// The texture cache: one texture per image file, keyed by its full path, so every sprite of one
// file shares it. The cache holds one reference to each texture; removeUnusedTextures() drops the
// ones nobody else holds. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/resources/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // The texture of an image file (a name resolved through the file utilities' search paths),
    // loaded on first use. Null and one log line naming the file when it is missing or no image.
    // The texture belongs to the cache (retain it to keep it past removeUnusedTextures()).
    // A file that is no image is decoded and reported once: until it changes, later calls give null
    // without decoding or logging it again.
    Texture2D* addImage(const std::string& path);
    // The same without any log line: *result says why there is no texture (or Loaded).
    Texture2D* addImage(const std::string& path, LoadResult* result);
    // Caches a texture made elsewhere under `key` (retained); the texture already under that key, if
    // any, is kept and returned instead. Null texture: null.
    Texture2D* addTexture(Texture2D* texture, const std::string& key);
    // The cached texture for a name or full path, or null (nothing is loaded).
    Texture2D* textureForKey(const std::string& path);

    // Drops every texture whose only holder is the cache.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    // Re-reads every texture from its file (after the graphics context was lost).
    void reloadAllTextures();

    size_t count() const { return m_textures.size(); }
    // Bytes of pixels held by the cached textures.
    size_t totalBytes() const;

private:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    std::string keyFor(const std::string& path);
    Texture2D* load(const std::string& path, LoadResult* result, bool aloud);
    // Size and change time of a file, to tell whether a broken one was replaced.
    static std::pair<long long, long long> fileStamp(const std::string& fullPath);

    // Remembers the texture a name came to (see load()); emptied whenever a texture goes.
    void rememberName(const std::string& name, const std::string& key, Texture2D* texture);

    std::map<std::string, Texture2D*> m_textures;  // retained
    // Names as asked -> their texture in m_textures, while the file utilities' full paths of that
    // generation stand: most asks repeat a few names, and resolving one costs a path look-up and
    // a comparison of long full paths.
    std::unordered_map<std::string, Texture2D*> m_byName;
    uint64_t m_nNamesGeneration = 0;
    std::map<std::string, std::pair<long long, long long>> m_broken;  // file stamps of non-images
    std::set<std::string> m_reportedMissing;  // missing images logged, with the script line that asked
};

}  // namespace engine
