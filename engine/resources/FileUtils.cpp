// File lookup through ordered search paths, whole-file reads and writes, and directory helpers.
#include "engine/resources/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {
const char* const kTag = "resources";

// An empty path must stay empty: turned into "/", it would move relative names to the file system
// root.
std::string withTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

// stat() follows symbolic links, so a link to a regular file passes. A failed stat() for whatever
// reason counts as "not a file".
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

FileUtils& FileUtils::instance() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static FileUtils* utils = new FileUtils();
    return *utils;
}

FileUtils::FileUtils() {
    // This also moves the path generation from 0 to 1.
    resetForTests();
}

void FileUtils::resetForTests() {
    m_resourceRoot.clear();
    // One empty entry, not an empty list: without it the lookup loops would have nothing to try
    // and the resource root would never be searched.
    m_searchPaths.assign(1, "");
    m_writablePath.clear();
    forgetFullPaths();
}

void FileUtils::setDefaultResourceRootPath(const std::string& dir) {
    m_resourceRoot = withTrailingSlash(dir);
    forgetFullPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const std::string& p : paths) {
        const std::string stored = withTrailingSlash(p);
        // Compared in stored form, so {"a", "b", "a/"} becomes {"a/", "b/"}: the first occurrence
        // keeps its place.
        if (std::find(m_searchPaths.begin(), m_searchPaths.end(), stored) == m_searchPaths.end()) {
            m_searchPaths.push_back(stored);
        }
    }
    forgetFullPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::string stored = withTrailingSlash(path);
    // A path already listed keeps its position even when `front` is true, so the lookup order and
    // the cached paths stay valid.
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), stored) != m_searchPaths.end()) return;
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), stored);
    } else {
        m_searchPaths.push_back(stored);
    }
    forgetFullPaths();
}

std::string FileUtils::resolveSearchPath(const std::string& searchPath) const {
    if (isAbsolutePath(searchPath)) return searchPath;
    // Plain joining works because both parts are empty or end in '/': "/data/" and "hd/" give
    // "/data/hd/".
    return m_resourceRoot + searchPath;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    if (filename.empty() || isAbsolutePath(filename)) return filename;
    auto cached = m_fullPathCache.find(filename);
    // A hit is returned without looking at the disk again, so files changed outside this class go
    // unnoticed until purgeCachedEntries().
    if (cached != m_fullPathCache.end()) return cached->second;
    for (const std::string& searchPath : m_searchPaths) {
        const std::string candidate = resolveSearchPath(searchPath) + filename;
        if (isRegularFile(candidate)) {
            m_fullPathCache[filename] = candidate;
            return candidate;
        }
    }
    // Misses are not cached: the file may appear later (a download).
    return filename;
}

bool FileUtils::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    if (isAbsolutePath(path)) return isRegularFile(path);
    return isRegularFile(fullPathForFilename(path));
}

bool FileUtils::isDirectoryExist(const std::string& path) {
    if (path.empty()) return false;
    if (isAbsolutePath(path)) return isDirectory(path);
    for (const std::string& searchPath : m_searchPaths) {
        // Directory lookups are not cached; each call tests the disk.
        if (isDirectory(resolveSearchPath(searchPath) + path)) return true;
    }
    return false;
}

bool FileUtils::getFileData(const std::string& fullPathOrName, std::vector<uint8_t>* out) {
    LoadResult result;
    if (getFileData(fullPathOrName, out, &result)) return true;
    // An empty name also comes back as Missing, so it is tested first to get its own message.
    if (fullPathOrName.empty())
        ENGINE_LOGE(kTag, "getFileData: empty file name");
    else if (result == LoadResult::Missing)
        ENGINE_LOGE(kTag, "getFileData: cannot find \"%s\"", fullPathOrName.c_str());
    else if (out && errno)
        ENGINE_LOGE(kTag, "getFileData: cannot open \"%s\": %s", fullPathForFilename(fullPathOrName).c_str(),
                    std::strerror(errno));
    else if (out)
        ENGINE_LOGE(kTag, "getFileData: read error in \"%s\"", fullPathForFilename(fullPathOrName).c_str());
    return false;
}

bool FileUtils::getFileData(const std::string& fullPathOrName, std::vector<uint8_t>* out,
                            LoadResult* result) {
    LoadResult ignored;
    if (!result) result = &ignored;
    *result = LoadResult::Missing;
    if (!out) return false;
    // Cleared before the remaining checks, so a reused vector never keeps the previous file's
    // bytes after a failure.
    out->clear();
    if (fullPathOrName.empty()) return false;
    const std::string path = fullPathForFilename(fullPathOrName);
    if (!isRegularFile(path)) return false;
    *result = LoadResult::Unreadable;
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // The size is not asked for beforehand: a 40000-byte file arrives as blocks of 16384, 16384
    // and 7232 bytes.
    uint8_t buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) out->insert(out->end(), buffer, buffer + n);
    // fread() returns 0 both at the end of the file and on an error; only ferror() tells them
    // apart, and it must be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        out->clear();
        return false;
    }
    *result = LoadResult::Loaded;
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) {
    std::vector<uint8_t> data;
    if (!getFileData(name, &data)) return std::string();
    // Built from the byte range, so zero bytes inside the file do not cut the text short. An empty
    // file gives "" too, but without a log line.
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeDataToFile(const std::string& fullPath, const void* data, size_t size) {
    // Null data is accepted with size 0, which writes an empty file.
    if (fullPath.empty() || (size > 0 && !data)) {
        ENGINE_LOGE(kTag, "writeDataToFile: invalid arguments");
        return false;
    }
    // Placed beside the target because rename() cannot cross file systems. The parent folder must
    // already exist.
    const std::string temp = fullPath + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        ENGINE_LOGE(kTag, "writeDataToFile: cannot create \"%s\": %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing flushes buffered bytes, so a full disk may show up only here. It runs even after a
    // failed write, to release the file.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        ENGINE_LOGE(kTag, "writeDataToFile: cannot write \"%s\"", temp.c_str());
        std::remove(temp.c_str());
        return false;
    }
    // Until this succeeds, an existing target keeps its old contents.
    if (std::rename(temp.c_str(), fullPath.c_str()) != 0) {
        ENGINE_LOGE(kTag, "writeDataToFile: cannot replace \"%s\": %s", fullPath.c_str(),
                    std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    // The new file may come earlier in the search order than one already cached under the same
    // name.
    forgetFullPaths();
    return true;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // Cached lookups are kept, since the search never consults the writable path.
    m_writablePath = withTrailingSlash(dir);
}

std::string FileUtils::getWritablePath() const {
    // While no path is set, the working directory is read afresh on each call.
    if (!m_writablePath.empty()) return m_writablePath;
    char cwd[4096];
    if (::getcwd(cwd, sizeof(cwd))) return withTrailingSlash(cwd);
    return "./";
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading '/': "/a/b" yields "/a", then "/a/b" when no
        // slash is left, which also ends the loop.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || isDirectory(partial)) continue;
        // EEXIST is tolerated because another process may create the folder after the check above.
        // If the name belongs to a plain file instead, the final isDirectory() gives false.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            ENGINE_LOGE(kTag, "createDirectory: cannot create \"%s\": %s", partial.c_str(),
                        std::strerror(errno));
            return false;
        }
    }
    return isDirectory(path);
}

bool FileUtils::removeFile(const std::string& path) {
    if (path.empty()) return false;
    // The path is used as given, not resolved through the search paths.
    if (::unlink(path.c_str()) != 0) {
        ENGINE_LOGW(kTag, "removeFile: cannot remove \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // A cached path may name the file just removed; the next lookup can then find a copy in a
    // later search path.
    forgetFullPaths();
    return true;
}

}  // namespace engine
