// The zip unpacker: minizip reads, one chunk buffer, a journal of every name in the marker file.
#include "GameClient/update/CUnzipper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace {
const char* const kTag = "update";
// The unpacker's fixed buffers: data chunk and entry name.
// Large reads: each read and write call has a fixed cost that small chunks pay thousands of times.
const size_t kUnpackChunk = 256 * 1024;
const size_t kNameBuffer = 512;

// A folder below the storage folder: created when missing; an existing one must be a real folder
// (a symlink could lead the unpack outside).
bool ensureRealFolder(const std::string& path, bool* made) {
    *made = false;
    if (::mkdir(path.c_str(), 0755) == 0) {
        *made = true;
        return true;
    }
    if (errno != EEXIST) return false;
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An archive of no entries: only the end-of-central-directory record (and its comment). minizip
// does not open these, but they are sound archives.
bool isEmptyArchive(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char record[22];
    const bool read = std::fread(record, 1, sizeof record, file) == sizeof record;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    if (!read || std::memcmp(record, "PK\x05\x06", 4) != 0) return false;
    for (int i = 4; i < 20; ++i) {
        if (record[i] != 0) return false;  // disk numbers, entry counts, directory size and offset
    }
    return size == 22 + (record[20] | (record[21] << 8));
}

// Entry names that stay inside the destination: relative, no ".." component, no line breaks (the
// unpack's journal holds one name a line).
bool isSafeEntryName(const char* name) {
    if (name[0] == '\0' || name[0] == '/' || std::strpbrk(name, "\r\n")) return false;
    const char* part = name;
    while (true) {
        const char* slash = std::strchr(part, '/');
        size_t len = slash ? static_cast<size_t>(slash - part) : std::strlen(part);
        if (len == 2 && part[0] == '.' && part[1] == '.') return false;
        if (!slash) return true;
        part = slash + 1;
    }
}
}  // namespace

int32_t clampToInt32(int64_t value) {
    if (value < 0) return 0;
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

bool writeAll(int fd, const char* data, size_t size, int* error) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

CUnzipper::CUnzipper(std::atomic<int32_t>* totalFiles, std::atomic<int32_t>* doneFiles,
                     const std::atomic<bool>* abort)
    : m_pTotalFiles(totalFiles), m_pDoneFiles(doneFiles), m_pAbort(abort) {}

bool CUnzipper::unpack(const std::string& archive, const std::string& root) {
    ENGINE_LOGD(kTag, "uncompress zip file %s", archive.c_str());
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip && isEmptyArchive(archive)) {
        m_pTotalFiles->store(0);
        m_pDoneFiles->store(1);
        return true;
    }
    if (!zip) {
        ENGINE_LOGE(kTag, "can not open downloaded zip file %s", archive.c_str());
        return false;
    }
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        ENGINE_LOGE(kTag, "can not read file global info of %s", archive.c_str());
        unzClose(zip);
        return false;
    }
    const std::string marker = root + kUnpackMarker;
    int markerFd = -1;
    if (engine::FileUtils::instance().createDirectory(root)) {
        markerFd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (markerFd < 0) {
        ENGINE_LOGE(kTag, "can not create %s: %s", marker.c_str(), std::strerror(errno));
        unzClose(zip);
        return false;
    }
    // The journal: each name is in the marker before its file or folder exists.
    auto journal = [&](const std::string& relative) {
        const std::string line = relative + "\n";
        int error = 0;
        if (writeAll(markerFd, line.data(), line.size(), &error)) return true;
        ENGINE_LOGE(kTag, "can not write %s: %s", marker.c_str(), std::strerror(error));
        return false;
    };

    ENGINE_LOGD(kTag, "start uncompressing");
    const uint64_t count = global.number_entry;
    m_pTotalFiles->store(clampToInt32(static_cast<int64_t>(std::min<uint64_t>(count, INT32_MAX))));
    std::vector<char> chunk(kUnpackChunk);  // too large for a thread's stack on a phone
    char* const buffer = chunk.data();
    char name[kNameBuffer];
    // Folders this unpack has journaled and made sure are real folders: the entries of one folder
    // do not check it again (entries only ever write regular files and folders, so it stays one).
    std::unordered_set<std::string> readyFolders;
    bool ok = true;
    for (uint64_t i = 0; ok && i < count; ++i) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ENGINE_LOGE(kTag, "can not read file info");
            ok = false;
            break;
        }
        if (info.size_filename >= sizeof name || std::strlen(name) != info.size_filename) {
            ENGINE_LOGE(kTag,
                        "%s: entry %" PRIu64 " has a name of %lu bytes or one holding a zero byte, refused",
                        archive.c_str(), i, static_cast<unsigned long>(info.size_filename));
            ok = false;
            break;
        }
        if (!isSafeEntryName(name)) {
            ENGINE_LOGE(kTag, "%s: entry \"%s\" points outside %s, refused", archive.c_str(), name,
                        root.c_str());
            ok = false;
            break;
        }
        const std::string dest = root + name;
        for (const char* slash = std::strchr(name, '/'); ok && slash; slash = std::strchr(slash + 1, '/')) {
            if (slash == name || slash[-1] == '/') continue;
            const std::string relative(name, static_cast<size_t>(slash - name));
            if (readyFolders.count(relative)) continue;
            const std::string folder = root + relative;
            struct stat st;
            if (::lstat(folder.c_str(), &st) != 0 && !journal(relative + "/")) {
                ok = false;
                break;
            }
            bool made = false;
            if (!ensureRealFolder(folder, &made)) {
                ENGINE_LOGE(kTag, "can not create directory %s", dest.c_str());
                ok = false;
            } else {
                readyFolders.insert(relative);
            }
        }
        if (!ok) break;
        const size_t len = std::strlen(name);
        if (name[len - 1] != '/') {
            if (unzOpenCurrentFile(zip) != UNZ_OK) {
                ENGINE_LOGE(kTag, "can not open file %s", name);
                unzCloseCurrentFile(zip);
                ok = false;
                break;
            }
            if (!journal(name)) {
                unzCloseCurrentFile(zip);
                ok = false;
                break;
            }
            // O_NOFOLLOW: a symlink in the entry's place is refused, never written through.
            int fd = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) {
                ENGINE_LOGE(kTag, "can not open destination file %s", dest.c_str());
                unzCloseCurrentFile(zip);
                ok = false;
                break;
            }
            ENGINE_LOGD(kTag, "write file %s", dest.c_str());
            int error = 0;
            uint64_t written = 0;
            while (ok) {
                if (m_pAbort->load()) {
                    ENGINE_LOGE(kTag, "uncompress of %s stopped", archive.c_str());
                    ok = false;
                    break;
                }
                int n = unzReadCurrentFile(zip, buffer, static_cast<unsigned>(kUnpackChunk));
                if (n < 0) {
                    ENGINE_LOGE(kTag, "can not read zip file %s, error code is %d", name, n);
                    ok = false;
                } else if (n == 0) {
                    break;
                } else if (!writeAll(fd, buffer, static_cast<size_t>(n), &error)) {
                    ENGINE_LOGE(kTag, "can not write file %s: %s", dest.c_str(), std::strerror(error));
                    ok = false;
                } else {
                    written += static_cast<uint64_t>(n);
                }
            }
            // A damaged stream can end early, and then the CRC is not checked: count the bytes.
            if (ok && written != info.uncompressed_size) {
                ENGINE_LOGE(kTag, "can not read zip file %s, %llu of %llu bytes", name,
                            static_cast<unsigned long long>(written),
                            static_cast<unsigned long long>(info.uncompressed_size));
                ok = false;
            }
            if (::close(fd) != 0 && ok) {
                ENGINE_LOGE(kTag, "can not write file %s: %s", dest.c_str(), std::strerror(errno));
                ok = false;
            }
            // Closing the entry checks its CRC: a corrupted entry fails the unpack.
            int closed = unzCloseCurrentFile(zip);
            if (ok && closed != UNZ_OK) {
                ENGINE_LOGE(kTag, "can not read zip file %s, error code is %d", name, closed);
                ok = false;
            }
            if (!ok) break;
        } else {
            const std::string folder = dest.substr(0, dest.size() - 1);
            struct stat st;
            bool made = false;
            if ((::lstat(folder.c_str(), &st) != 0 && !journal(name)) || !ensureRealFolder(folder, &made)) {
                ENGINE_LOGE(kTag, "can not create directory %s", dest.c_str());
                ok = false;
                break;
            }
            readyFolders.insert(std::string(name, len - 1));
        }
        if (i + 1 < count && unzGoToNextFile(zip) != UNZ_OK) {
            ENGINE_LOGE(kTag, "can not read next file");
            ok = false;
            break;
        }
        m_pDoneFiles->store(clampToInt32(static_cast<int64_t>(std::min<uint64_t>(i, INT32_MAX))));
    }
    unzClose(zip);
    if (::close(markerFd) != 0 && ok) {
        ENGINE_LOGE(kTag, "can not write %s: %s", marker.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok) return false;
    if (::unlink(marker.c_str()) != 0) {
        ENGINE_LOGE(kTag, "can not remove %s: %s", marker.c_str(), std::strerror(errno));
        return false;
    }
    m_pDoneFiles->store(clampToInt32(static_cast<int64_t>(std::min<uint64_t>(count + 1, INT32_MAX))));
    ENGINE_LOGD(kTag, "end uncompressing");
    return true;
}

bool CUnzipper::isUnpackIncomplete(const std::string& folder) {
    struct stat st;
    return ::lstat((folder + kUnpackMarker).c_str(), &st) == 0;
}

bool CUnzipper::undoUnpack(const std::string& folder) {
    const std::string marker = folder + kUnpackMarker;
    int fd = ::open(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    char buffer[8192];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    std::vector<std::string> names;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();  // a name whose line was cut: still undone
        names.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Latest first: files before the folders that hold them. Names that could lead outside the
    // folder are never acted on (the journal is a file like any other).
    int removed = 0;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it->empty() || !isSafeEntryName(it->c_str())) continue;
        const std::string path = folder + *it;
        const bool isFolder = it->back() == '/';
        const std::string target = isFolder ? path.substr(0, path.size() - 1) : path;
        const int kind = is_dir(target.c_str());
        if (kind == 0 && isFolder) {
            if (delete_dir(target.c_str()) == 0) ++removed;
        } else if (kind == 1 && ::unlink(target.c_str()) == 0) {
            ++removed;
        }
    }
    ENGINE_LOGW(kTag, "removed %d files and folders of the unpack left unfinished in %s", removed,
                folder.c_str());
    return ::unlink(marker.c_str()) == 0;
}

int CUnzipper::is_dir(const char* path) {
    struct stat st;
    if (!path || ::lstat(path, &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 0 : 1;
}

int CUnzipper::delete_dir(const char* path) {
    if (!path) return -1;
    DIR* dir = ::opendir(path);
    if (!dir) return -1;
    int result = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const std::string child = std::string(path) + "/" + entry->d_name;
        int kind = is_dir(child.c_str());
        if (kind == 0 && delete_dir(child.c_str()) != 0) {
            result = -1;
        } else if (kind == 1 && ::unlink(child.c_str()) != 0) {
            result = -1;
        }
        if (result != 0) break;
    }
    ::closedir(dir);
    if (result != 0) return -1;
    return ::rmdir(path) == 0 ? 0 : -1;
}
