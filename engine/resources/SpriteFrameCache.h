// The sprite-frame cache: named frames loaded from property-list sprite sheets (the XML plist
// written by common texture packers, formats 0 to 3) or added one by one. It remembers which names
// each sheet file added, so the frames of one file can be removed together. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/SpriteFrame.h"

namespace engine {

class PlistValue;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads the frames of a sheet file (a name resolved through the search paths). The texture is
    // the metadata's textureFileName (or realTextureFileName) next to the plist, else the plist's
    // name with ".png". A file already loaded is not read again. False and one log line naming the
    // file when it is missing, malformed or its texture does not load; frames with unreadable
    // geometry are skipped with a log line each.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture given by file name or by texture (the metadata's name is ignored).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Parses an already-read sheet (fuzzing and tests): frames are added under `sourceKey`.
    bool addSpriteFramesWithDictionary(const PlistValue& dictionary, Texture2D* texture,
                                       const std::string& sourceKey);

    // Adds (or replaces) one frame under a name (retained). Null frame: nothing.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name (aliases included), or null (with a log line).
    SpriteFrame* spriteFrameByName(const std::string& name);
    // The same without the log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    // Removes the frames that sheet file added (the same file name or its full path); forgets the
    // file so it can be loaded again. A file never loaded: nothing.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    // Removes frames nobody else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    bool isFileLoaded(const std::string& plist);
    size_t count() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;
    bool loadFile(const std::string& plist, const std::string& textureFile, Texture2D* texture);

    std::map<std::string, SpriteFrame*> m_frames;                   // retained
    std::map<std::string, std::string> m_aliases;                   // alias -> frame name
    std::map<std::string, std::vector<std::string>> m_namesByFile;  // full plist path -> names added
};

}  // namespace engine
