// The sprite-frame cache: reading sprite-sheet plists into named frames.
#include "engine/resources/SpriteFrameCache.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/PlistValue.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

namespace engine {
namespace {
// Turns sprite-sheet plists into named, retained frames. A load runs through loadFile, which
// resolves the path, parses the plist and picks the texture, then addSpriteFramesWithDictionary,
// which reads each entry's geometry, and ends in addSpriteFrame. Three maps share the state:
// frames by name (one reference held on each), aliases that point to names rather than frames, and
// the names each sheet added. The keys of that last map also mark which sheets count as loaded, so
// code that adds or removes frames has to keep the maps in step.
const char* kTag = "resources";

// The numbers of a packer geometry string such as "{{2,3},{10,20}}", in order.
std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        // Braces, commas and spaces are stepped over one character at a time, so "{{2,3},{10,20}}"
        // yields 2, 3, 10, 20.
        if (*p == '-' || *p == '+' || *p == '.' || std::isdigit(static_cast<unsigned char>(*p))) {
            char* end = nullptr;
            double d = std::strtod(p, &end);
            // A lone sign or dot, as in "{-,3}", makes strtod consume nothing; without this step
            // the loop would never end.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(d);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

bool allFinite(const std::vector<double>& v) {
    for (double d : v) {
        // strtod can return infinity ("1e999") or NaN ("-nan"). NaN compares false with the limit,
        // so it needs the isfinite test.
        if (!std::isfinite(d) || std::fabs(d) > 1e7) return false;
    }
    return true;
}

bool readRect(const PlistValue* v, Rect* out) {
    if (!v) return false;
    std::vector<double> n = numbersIn(v->asString());
    // Only the count of numbers is checked, not the punctuation: "2 3 10 20" reads like
    // "{{2,3},{10,20}}", origin (2,3) and size 10 x 20. *out is written only on success.
    if (n.size() != 4 || !allFinite(n)) return false;
    *out = Rect(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                static_cast<float>(n[3]));
    return true;
}

bool readPair(const PlistValue* v, float* a, float* b) {
    if (!v) return false;
    std::vector<double> n = numbersIn(v->asString());
    if (n.size() != 2 || !allFinite(n)) return false;
    *a = static_cast<float>(n[0]);
    *b = static_cast<float>(n[1]);
    return true;
}

// A missing value reads as 0 and leaves *ok alone, so a required key needs its own check. *ok is
// only ever cleared here, which lets several calls share one flag.
float numberOf(const PlistValue* v, bool* ok) {
    if (!v) return 0;
    double d = v->asNumber();
    if (!std::isfinite(d) || std::fabs(d) > 1e7) {
        *ok = false;
        return 0;
    }
    return static_cast<float>(d);
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // The slash is kept so a file name can be appended directly: "ui/a.plist" gives "ui/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "ui.v2/sheet" becomes "ui.v2/sheet.png",
    // while "ui/sheet.plist" becomes "ui/sheet.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    // The object is not deleted, so its destructor does not release frames while other statics are
    // being torn down.
    static SpriteFrameCache* cache = new SpriteFrameCache();  // lives to process exit
    return *cache;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return loadFile(plist, "", nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return loadFile(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Null must stop here, because loadFile takes a null texture to mean that it should find one
    // itself.
    if (!texture) {
        ENGINE_LOGE(kTag, "sheet \"%s\": no texture given", plist.c_str());
        return false;
    }
    return loadFile(plist, "", texture);
}

bool SpriteFrameCache::isFileLoaded(const std::string& plist) {
    return m_namesByFile.count(FileUtils::instance().fullPathForFilename(plist)) > 0;
}

bool SpriteFrameCache::loadFile(const std::string& plist, const std::string& textureFile,
                                Texture2D* texture) {
    FileUtils& files = FileUtils::instance();
    std::string full = files.fullPathForFilename(plist);
    // This comes before the texture arguments are looked at: asking again for a loaded sheet with
    // another texture returns true and changes nothing.
    if (m_namesByFile.count(full)) return true;
    if (plist.empty() || !files.isFileExist(full)) {
        ENGINE_LOGE(kTag, "sheet \"%s\" not found", plist.c_str());
        return false;
    }
    PlistValue root;
    if (!PlistReader::parseFile(full, &root)) return false;  // logged
    if (!root.isDict()) {
        ENGINE_LOGE(kTag, "sheet \"%s\" is not a dictionary", plist.c_str());
        return false;
    }
    if (!texture) {
        std::string texturePath;
        if (!textureFile.empty()) {
            texturePath = textureFile;
        } else {
            const PlistValue* meta = root.find("metadata");
            std::string name;
            if (meta) {
                const PlistValue* t = meta->find("textureFileName");
                // An empty textureFileName counts as missing. If both keys give nothing, the
                // plist's own name is used.
                if (!t || t->asString().empty()) t = meta->find("realTextureFileName");
                if (t) name = t->asString();
            }
            // The metadata name is relative to the plist: "/data/ui/a.plist" naming "b.png" gives
            // "/data/ui/b.png".
            texturePath = name.empty() ? withPngExtension(full) : directoryOf(full) + name;
        }
        // The pointer is borrowed from the texture cache; the frames made from it take their own
        // references.
        texture = TextureCache::instance().addImage(texturePath);
        if (!texture) {
            ENGINE_LOGE(kTag, "sheet \"%s\": its texture \"%s\" does not load", plist.c_str(),
                        texturePath.c_str());
            return false;
        }
    }
    return addSpriteFramesWithDictionary(root, texture, full);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& dict, Texture2D* texture,
                                                     const std::string& sourceKey) {
    if (!texture) return false;
    const PlistValue* frames = dict.find("frames");
    if (!frames || !frames->isDict()) {
        ENGINE_LOGE(kTag, "sheet \"%s\" has no frames dictionary", sourceKey.c_str());
        return false;
    }
    // A sheet without metadata or without a format entry is read as format 0.
    int format = 0;
    if (const PlistValue* meta = dict.find("metadata")) {
        if (const PlistValue* f = meta->find("format")) format = f->asInt();
    }
    if (format < 0 || format > 3) {
        ENGINE_LOGE(kTag, "sheet \"%s\": format %d is not supported", sourceKey.c_str(), format);
        return false;
    }
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    // operator[] creates the entry, and an entry means "loaded". The checks above must therefore
    // come first, so that a rejected sheet can be tried again.
    std::vector<std::string>& names = m_namesByFile[sourceKey];
    for (const auto& entry : frames->entries()) {
        const std::string& name = entry.first;
        const PlistValue& f = entry.second;
        Rect rect;
        Point offset;
        Size original;
        bool rotated = false;
        bool ok = f.isDict();
        std::vector<std::string> aliases;
        if (ok && format == 0) {
            float x = numberOf(f.find("x"), &ok), y = numberOf(f.find("y"), &ok);
            float w = numberOf(f.find("width"), &ok), h = numberOf(f.find("height"), &ok);
            offset = Point(numberOf(f.find("offsetX"), &ok), numberOf(f.find("offsetY"), &ok));
            // The sign is dropped and 0 or missing falls back to the trimmed size: -64 counts as
            // 64.
            float ow = std::fabs(numberOf(f.find("originalWidth"), &ok));
            float oh = std::fabs(numberOf(f.find("originalHeight"), &ok));
            // numberOf turns an absent key into 0, so the four required keys are tested for
            // presence here.
            ok = ok && f.find("x") && f.find("y") && f.find("width") && f.find("height");
            rect = Rect(x, y, w, h);
            original = Size(ow > 0 ? ow : w, oh > 0 ? oh : h);
        } else if (ok && (format == 1 || format == 2)) {
            ok = readRect(f.find("frame"), &rect);
            if (f.find("offset")) ok = ok && readPair(f.find("offset"), &offset.x, &offset.y);
            // The default is set first, so a sheet without sourceSize describes an untrimmed
            // picture. An optional key that is present but unreadable still rejects the frame.
            original = rect.size;
            if (f.find("sourceSize"))
                ok = ok && readPair(f.find("sourceSize"), &original.width, &original.height);
            if (format == 2) {
                if (const PlistValue* r = f.find("rotated")) rotated = r->asBool();
            }
        } else if (ok && format == 3) {
            Size size;
            // spriteSize may be absent but must be readable when present; the frame's size itself
            // comes from textureRect.
            ok = readPair(f.find("spriteSize"), &size.width, &size.height) || f.find("spriteSize") == nullptr;
            ok = ok && readRect(f.find("textureRect"), &rect);
            if (f.find("spriteOffset")) ok = ok && readPair(f.find("spriteOffset"), &offset.x, &offset.y);
            original = rect.size;
            if (f.find("spriteSourceSize")) {
                ok = ok && readPair(f.find("spriteSourceSize"), &original.width, &original.height);
            }
            if (const PlistValue* r = f.find("textureRotated")) rotated = r->asBool();
            if (const PlistValue* a = f.find("aliases")) {
                for (const PlistValue& alias : a->items()) aliases.push_back(alias.asString());
            }
        }
        // The texture area a rotated frame covers is turned: its height runs along x.
        float usedW = rotated ? rect.size.height : rect.size.width;
        float usedH = rotated ? rect.size.width : rect.size.height;
        // A 30 x 50 frame at (90,0) in a 128-wide texture ends at x = 120 and fits; stored rotated
        // it ends at 140 and is skipped. The half pixel of slack tolerates fractional coordinates.
        if (ok && (rect.size.width < 0 || rect.size.height < 0 || rect.origin.x < 0 || rect.origin.y < 0 ||
                   rect.origin.x + usedW > texW + 0.5f || rect.origin.y + usedH > texH + 0.5f)) {
            ok = false;
        }
        if (ok && (original.width < 0 || original.height < 0)) ok = false;
        if (!ok) {
            ENGINE_LOGW(kTag, "sheet \"%s\": frame \"%s\" skipped (bad geometry)", sourceKey.c_str(),
                        name.c_str());
            // A bad entry drops only itself; the sheet still loads and the call returns true.
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        // The new frame is autoreleased, so the reference taken in this call is what keeps it
        // alive in the cache.
        addSpriteFrame(frame, name);
        names.push_back(name);
        for (const std::string& alias : aliases) {
            // Storing the name rather than the frame means the alias follows when the frame is
            // replaced, and needs no reference.
            if (!alias.empty()) m_aliases[alias] = name;
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining before the old frame is released matters when both are the same object: the other
    // order could destroy it.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = m_frames.find(name);
    // A real frame name wins over an alias spelled the same.
    if (it != m_frames.end()) return it->second;
    auto alias = m_aliases.find(name);
    if (alias == m_aliases.end()) return nullptr;
    // Aliases are followed one step only, and one whose frame is gone gives null.
    it = m_frames.find(alias->second);
    return it == m_frames.end() ? nullptr : it->second;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) ENGINE_LOGW(kTag, "sprite frame \"%s\" not found", name.c_str());
    return f;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        auto alias = m_aliases.find(name);
        if (alias == m_aliases.end()) return;
        // Removing by alias removes the frame itself. The target name is read before the alias
        // entry holding it is erased.
        it = m_frames.find(alias->second);
        m_aliases.erase(alias);
        if (it == m_frames.end()) return;
    }
    it->second->release();
    m_frames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // The name is tried as given first, which finds sheets added under a sourceKey that is not a
    // path.
    auto it = m_namesByFile.find(plist);
    if (it == m_namesByFile.end()) it = m_namesByFile.find(FileUtils::instance().fullPathForFilename(plist));
    if (it == m_namesByFile.end()) return;
    // removeSpriteFrameByName does not touch m_namesByFile, so this list stays valid during the
    // loop.
    for (const std::string& name : it->second) removeSpriteFrameByName(name);
    // Drops every alias whose frame no longer exists, whichever sheet added it.
    for (auto a = m_aliases.begin(); a != m_aliases.end();) {
        a = m_frames.count(a->second) ? std::next(a) : m_aliases.erase(a);
    }
    m_namesByFile.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : m_frames) entry.second->release();
    m_frames.clear();
    m_aliases.clear();
    m_namesByFile.clear();
}

}  // namespace engine
