// The texture cache: image files resolved, loaded once and shared by full path.
#include "engine/resources/TextureCache.h"

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/base/ScriptObjects.h"
#include "engine/resources/FileUtils.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache* cache = new TextureCache();  // lives to process exit; textures free with it
    return *cache;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) {
    return FileUtils::instance().fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    LoadResult result;
    return load(path, &result, true);
}

Texture2D* TextureCache::addImage(const std::string& path, LoadResult* result) {
    LoadResult ignored;
    // load() writes *result unconditionally, so a null from the caller is swapped for a local.
    return load(path, result ? result : &ignored, false);
}

// Tries the cheapest answer first: the name as asked, then the full path, then the stamp of a
// known broken file, and only then decodes. Any texture returned is borrowed from the cache.
Texture2D* TextureCache::load(const std::string& path, LoadResult* result, bool aloud) {
    *result = LoadResult::Missing;
    if (path.empty()) {
        if (aloud) ENGINE_LOGE("resources", "no image file given");
        return nullptr;
    }
    const uint64_t generation = FileUtils::instance().fullPathGeneration();
    // Names were resolved under an older generation of full paths and could now lead to other
    // files, so they are all dropped. m_textures stays, being keyed by the full path itself.
    if (generation != m_nNamesGeneration) {
        m_byName.clear();
        m_nNamesGeneration = generation;
    }
    auto named = m_byName.find(path);
    if (named != m_byName.end()) {
        *result = LoadResult::Loaded;
        return named->second;
    }
    // Different names may resolve to one key. If "a.png" and "/res/a.png" both resolve to
    // "/res/a.png", the second ask finds the first one's texture here and only adds its name.
    std::string key = keyFor(path);
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        *result = LoadResult::Loaded;
        rememberName(path, key, it->second);
        return it->second;
    }
    // Checked after the look-up in m_textures, so a texture stored by addTexture() is found even
    // when no file has its key.
    if (!FileUtils::instance().isFileExist(key)) {
        if (aloud) {
            // Once per image and asking script line: a script asking every frame is told once.
            const std::string where = currentScriptLocation();
            // insert().second is true only for a new pair of image and script line, so the same
            // line asking again stays quiet while another line gets its own message.
            if (m_reportedMissing.insert(key + "\n" + where).second) {
                if (where.empty())
                    ENGINE_LOGE("resources", "image \"%s\" not found", path.c_str());
                else
                    ENGINE_LOGE("resources", "%s: image \"%s\" not found", where.c_str(), path.c_str());
            }
        }
        return nullptr;
    }
    auto broken = m_broken.find(key);
    if (broken != m_broken.end()) {
        // An equal stamp means the same size and modification time as at the failed attempt, so
        // decoding is skipped.
        if (broken->second == fileStamp(key)) {
            *result = LoadResult::Broken;  // reported when it was decoded
            return nullptr;
        }
        m_broken.erase(broken);  // replaced since: try again
    }
    Texture2D* texture = new Texture2D();
    *result = LoadResult::Broken;
    // With a null result the texture logs and leaves *result alone, which is why Broken was stored
    // beforehand; otherwise it writes the outcome itself.
    if (!texture->initWithImageFile(key, aloud ? nullptr : result)) {
        texture->release();
        m_broken[key] = fileStamp(key);
        return nullptr;
    }
    *result = LoadResult::Loaded;
    // The reference from new becomes the cache's own, so there is no retain here, unlike in
    // addTexture().
    m_textures[key] = texture;
    rememberName(path, key, texture);
    return texture;
}

void TextureCache::rememberName(const std::string& name, const std::string& key, Texture2D* texture) {
    // Only names whose full path stays put: absolute ones, and relative ones the file utilities
    // found (and keep) under a search path. A relative name found nowhere resolves again next
    // time: its file may have appeared.
    if (FileUtils::isAbsolutePath(name) || key != name) m_byName.emplace(name, texture);
}

std::pair<long long, long long> TextureCache::fileStamp(const std::string& fullPath) {
    struct stat st;
    // No real file has size -1, so this pair differs from the stamp of any file that can be
    // examined. Otherwise the time is in nanoseconds: 5 s and 20 ns give 5000000020.
    if (::stat(fullPath.c_str(), &st) != 0) return {-1, -1};
    return {static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

Texture2D* TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return nullptr;
    auto it = m_textures.find(key);
    // The caller must go on with the returned pointer, which may not be the texture passed in; in
    // that case the passed one is not retained.
    if (it != m_textures.end()) return it->second;
    texture->retain();
    m_textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& path) {
    auto it = m_textures.find(path);
    // The exact key is tried first because addTexture() keys need not be paths; only then is the
    // name resolved.
    if (it == m_textures.end()) it = m_textures.find(keyFor(path));
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    // m_byName holds plain pointers without references, so it is emptied before any texture goes;
    // otherwise load() could return a freed one. The names fill in again on later asks.
    m_byName.clear();
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference. The release comes before the erase because
        // the pointer is read through the iterator.
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    m_byName.clear();
    if (!texture) return;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == texture) {
            texture->release();
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    m_byName.clear();
    auto it = m_textures.find(path);
    if (it == m_textures.end()) it = m_textures.find(keyFor(path));
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

// Drops only the cache's references: textures retained elsewhere live on, but a later addImage()
// makes a new one. Clearing m_broken lets failed files be decoded again.
void TextureCache::removeAllTextures() {
    m_byName.clear();
    for (auto& entry : m_textures) entry.second->release();
    m_textures.clear();
    m_broken.clear();
}

void TextureCache::reloadAllTextures() {
    for (auto& entry : m_textures) {
        // Textures without a path have no file to read. The objects stay the same and only their
        // pixels change, so holders and m_byName remain valid.
        if (!entry.second->getPath().empty()) entry.second->reload();
    }
}

size_t TextureCache::totalBytes() const {
    size_t total = 0;
    for (const auto& entry : m_textures) {
        // Four bytes per pixel: 1024 x 512 counts as 2097152. The cast comes first so the product
        // is computed in size_t, not int.
        total += static_cast<size_t>(entry.second->getPixelsWide()) * entry.second->getPixelsHigh() * 4;
    }
    return total;
}

}  // namespace engine
