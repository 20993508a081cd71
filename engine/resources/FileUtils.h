// Finds and reads files: an ordered list of search paths (relative ones under the resource root,
// "" meaning the root itself), full-path lookup through them, whole-file reads, the writable folder
// the host chooses, and small file-system helpers. Lookups are cached until the search paths, the
// root or purgeCachedEntries() change them. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resources/LoadResult.h"

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // The folder relative search paths are resolved under (stored with a trailing '/'; "" = the
    // process's working directory).
    void setDefaultResourceRootPath(const std::string& dir);
    const std::string& getDefaultResourceRootPath() const { return m_resourceRoot; }

    // Search paths in lookup order, each stored with a trailing '/' ("" stays ""). Default: [""].
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
    // Adds a path at the end (or the front); a path already present is not added twice.
    void addSearchPath(const std::string& path, bool front = false);

    // An absolute name is returned as is; else the first search path holding a regular file of that
    // name gives root + path + name; when none does, the name unchanged.
    std::string fullPathForFilename(const std::string& filename);
    // A regular file exists at the absolute path, or under some search path for a relative one.
    bool isFileExist(const std::string& path);
    bool isDirectoryExist(const std::string& path);
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // Reads the whole file (resolved through the search paths) into *out. False, with a log line
    // naming the file, when it is missing or unreadable (*out is then empty).
    bool getFileData(const std::string& fullPathOrName, std::vector<uint8_t>* out);
    // The same without any log line: *result says how it went.
    bool getFileData(const std::string& fullPathOrName, std::vector<uint8_t>* out, LoadResult* result);
    // The whole file as text; "" when missing (logged).
    std::string getStringFromFile(const std::string& name);
    // Writes `size` bytes to the file through a temporary file and a rename, so a reader never sees
    // a half-written file. False + log on failure.
    bool writeDataToFile(const std::string& fullPath, const void* data, size_t size);

    // The folder the game may write to (stored with a trailing '/'; the working directory by
    // default). The host sets it.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // mkdir -p; true when the directory exists afterwards.
    bool createDirectory(const std::string& path);
    // Removes a file; false when it could not be removed.
    bool removeFile(const std::string& path);
    // Forgets cached lookups (after files were added or removed).
    void purgeCachedEntries() { forgetFullPaths(); }
    // Changes whenever cached lookups are forgotten: a name fullPathForFilename found keeps its full
    // path while this stays the same (caches built on those paths compare it).
    uint64_t fullPathGeneration() const { return m_nFullPathGeneration; }

    // Test hook: root "", search paths [""], writable path default, caches cleared.
    void resetForTests();

private:
    FileUtils();
    std::string resolveSearchPath(const std::string& searchPath) const;
    void forgetFullPaths() {
        m_fullPathCache.clear();
        ++m_nFullPathGeneration;
    }

    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
    std::unordered_map<std::string, std::string> m_fullPathCache;
    uint64_t m_nFullPathGeneration = 0;
};

}  // namespace engine
