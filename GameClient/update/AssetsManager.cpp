// The package downloader and unzipper: libcurl transfers with resume, minizip unpack in 8 KB chunks.
#include "GameClient/update/AssetsManager.h"

#include <curl/curl.h>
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
#include <vector>

#include "GameClient/update/CArchiveSignature.h"
#include "GameClient/update/TransferDefaults.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"

std::atomic<int32_t> g_iTotalDownload{1};
std::atomic<int32_t> g_iNowDownloaded{0};

const char* const AssetsManager::kArchiveName = "assets.zip";
const char* const AssetsManager::kApkName = "thornquill.apk";
const char* const AssetsManager::kUnpackMarker = "assets.unpacking";

namespace {
const char* const kTag = "update";
// Read buffer of the transfers: large reads keep the per-chunk cost low on fast links.
const long kTransferBufferSize = 256 * 1024;
// The unpacker's fixed buffers: data chunk and entry name.
// Large reads: each read and write call has a fixed cost that small chunks pay thousands of times.
const size_t kUnpackChunk = 256 * 1024;
const size_t kNameBuffer = 512;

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

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// "bytes S-E/T" (T may be "*": *total = -1) or "bytes */T" (*start = *end = -1).
bool parseContentRange(const std::string& value, int64_t* start, int64_t* end, int64_t* total) {
    long long s = -1, e = -1, t = -1;
    if (std::sscanf(value.c_str(), "bytes %lld-%lld/%lld", &s, &e, &t) == 3 && s >= 0 && e >= s) {
    } else if (std::sscanf(value.c_str(), "bytes %lld-%lld/*", &s, &e) == 2 && s >= 0 && e >= s) {
        t = -1;
    } else if (std::sscanf(value.c_str(), "bytes */%lld", &t) == 1 && t >= 0) {
        s = e = -1;
    } else {
        return false;
    }
    *start = s;
    *end = e;
    *total = t;
    return true;
}

// Shows the message box on the main thread (the transfers run on the worker).
void showErrorBox(const char* title) {
    std::string owned = title;
    engine::Director::instance().runOnMainThread([owned] { engine::showMessageBox("error", owned.c_str()); });
}

// Puts `folder` in front of the engine's search paths. Main thread.
void prependSearchPath(const std::string& folder) {
    auto& files = engine::FileUtils::instance();
    std::vector<std::string> paths = files.getSearchPaths();
    paths.insert(paths.begin(), folder);
    files.setSearchPaths(paths);
}

// mkdir -p with mode 0755.
bool makeFolders(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) partial += path[i];
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

struct AssetsManager::Transfer {
    AssetsManager* owner = nullptr;
    CURL* curl = nullptr;
    int fd = -1;
    std::string path;
    int64_t fileSize = 0;  // bytes in the file before this request
    bool decided = false;  // the answer's status has been checked
    bool refused = false;  // not a 2xx answer: its body is discarded
    long status = 0;
    int64_t start = 0;         // file offset the body begins at
    int64_t expectedEnd = -1;  // file size once the body is whole; -1 unknown
    int64_t written = 0;       // body bytes written by this request
    std::string contentRange;  // of the latest answer's headers
    std::string failure;       // why the write callback stopped the transfer
    char error[CURL_ERROR_SIZE] = "";
    bool whole = false;  // a 416 for a file that is already whole: the counters are set
};

namespace {
size_t headerLine(char* data, size_t size, size_t count, void* userdata) {
    auto* t = static_cast<AssetsManager::Transfer*>(userdata);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (startsWithNoCase(line, "HTTP/")) {
        t->contentRange.clear();  // a new answer (after a redirect or a 100)
    } else if (startsWithNoCase(line, "content-range:")) {
        size_t pos = line.find(':') + 1;
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        t->contentRange = line.substr(pos);
    }
    return n;
}

size_t discardBody(void*, size_t size, size_t count, void*) {
    return size * count;
}

// Checks the final answer's status once, before its first body byte: places the file offset.
bool decideAnswer(AssetsManager::Transfer& t) {
    t.decided = true;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (t.status == 206) {
        int64_t s, e, total;
        if (!parseContentRange(t.contentRange, &s, &e, &total) || s < 0) {
            t.failure = "a partial answer without a usable Content-Range (\"" + t.contentRange + "\")";
            return false;
        }
        if (s > t.fileSize) {
            char text[128];
            std::snprintf(text, sizeof text, "the answer starts at byte %lld beyond the file's %lld bytes",
                          static_cast<long long>(s), static_cast<long long>(t.fileSize));
            t.failure = text;
            return false;
        }
        t.start = s;
        t.expectedEnd = total >= 0 ? total : e + 1;
    } else if (t.status == 200) {
        if (t.fileSize > 0) {
            ENGINE_LOGW(kTag, "%s: the server sent the whole file, rewriting it from the start",
                        t.path.c_str());
        }
        t.start = 0;
        t.expectedEnd = length >= 0 ? length : -1;
    } else {
        t.refused = true;
        return false;
    }
    if (::ftruncate(t.fd, t.start) != 0 || ::lseek(t.fd, t.start, SEEK_SET) < 0) {
        t.failure = std::string("cannot place the file offset: ") + std::strerror(errno);
        return false;
    }
    g_iNowDownloaded.store(0, std::memory_order_relaxed);
    g_iTotalDownload.store(t.expectedEnd >= 0 ? clampToInt32(t.expectedEnd - t.start) : 0,
                           std::memory_order_relaxed);
    return true;
}

int xferinfo(void* client, curl_off_t total, curl_off_t now, curl_off_t upTotal, curl_off_t upNow) {
    return progressFunc(client, total, now, upTotal, upNow);
}
}  // namespace

size_t write_bytes(void* data, size_t size, size_t count, void* transfer) {
    auto* t = static_cast<AssetsManager::Transfer*>(transfer);
    const size_t n = size * count;
    if (!t->decided && !decideAnswer(*t)) return 0;
    if (t->refused) return 0;
    int error = 0;
    if (!writeAll(t->fd, static_cast<const char*>(data), n, &error)) {
        t->failure = std::string("cannot write the file: ") + std::strerror(error);
        return 0;
    }
    t->written += static_cast<int64_t>(n);
    // The whole count is published only once the file is on disk (after the transfer).
    int64_t shown = t->written;
    if (t->expectedEnd >= 0 && t->start + shown >= t->expectedEnd) shown = t->expectedEnd - t->start - 1;
    g_iNowDownloaded.store(clampToInt32(shown), std::memory_order_relaxed);
    return n;
}

int progressFunc(void* client, int64_t total, int64_t now, int64_t upTotal, int64_t upNow) {
    auto* t = static_cast<AssetsManager::Transfer*>(client);
    return t && t->owner && t->owner->m_bAbort.load() ? 1 : 0;
}

AssetsManager::AssetsManager() : AssetsManager("", "") {}

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl)
    : AssetsManager(packageUrl, versionFileUrl, engine::FileUtils::instance().getWritablePath().c_str()) {}

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath)
    : m_strStoragePath(storagePath ? storagePath : ""),
      m_strPackageUrl(packageUrl ? packageUrl : ""),
      m_strVersionFileUrl(versionFileUrl ? versionFileUrl : "") {
    checkStoragePath();
}

AssetsManager::~AssetsManager() = default;

void AssetsManager::setStoragePath(const char* path) {
    if (!path || !*path) {
        ENGINE_LOGW(kTag, "_storagePath in nil _________________________________________");
        return;
    }
    m_strStoragePath = path;
}

void AssetsManager::checkStoragePath() {
    if (!m_strStoragePath.empty() && m_strStoragePath.back() != '/') m_strStoragePath += '/';
}

void AssetsManager::setTimeouts(long connectSeconds, long lowSpeedSeconds) {
    m_lConnectTimeout = std::max(1L, connectSeconds);
    m_lLowSpeedTime = std::max(1L, lowSpeedSeconds);
}

int32_t AssetsManager::getTotalDownload() {
    return std::max(0, g_iTotalDownload.load(std::memory_order_relaxed));
}

int32_t AssetsManager::getNowDownloaded() {
    return std::max(0, g_iNowDownloaded.load(std::memory_order_relaxed));
}

void AssetsManager::__SetCommonOptions(void* handle) {
    CURL* curl = static_cast<CURL*>(handle);
    curl_easy_setopt(curl, CURLOPT_URL, m_strPackageUrl.c_str());
    if (!m_strDownloadFrom.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, m_strDownloadFrom.c_str());
    applyTransferDefaults(curl);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_lConnectTimeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_lLowSpeedTime);
}

bool AssetsManager::__FetchOnce(Transfer& t, const std::string& range, bool* restart) {
    *restart = false;
    struct stat st;
    if (::fstat(t.fd, &st) != 0) {
        ENGINE_LOGE(kTag, "can not examine file %s: %s", t.path.c_str(), std::strerror(errno));
        return false;
    }
    t.fileSize = st.st_size;
    t.decided = t.refused = false;
    t.status = 0;
    t.start = t.written = 0;
    t.expectedEnd = -1;
    t.contentRange.clear();
    t.failure.clear();
    t.whole = false;

    CURL* curl = curl_easy_init();
    if (!curl) {
        ENGINE_LOGE(kTag, "can not init curl");
        return false;
    }
    t.curl = curl;
    __SetCommonOptions(curl);
    if (range.empty()) {
        curl_easy_setopt(curl, CURLOPT_RANGE, nullptr);
    } else {
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kTransferBufferSize);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_bytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, headerLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, xferinfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    t.error[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t.error);
    CURLcode res = m_bAbort.load() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
    // An answer without body bytes (an empty file, a 416) is checked here.
    if (res == CURLE_OK && !t.decided && !decideAnswer(t) && !t.refused) res = CURLE_WRITE_ERROR;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const std::string reason = res == CURLE_OK ? "" : describeTransferError(curl, res, t.error);
    curl_easy_cleanup(curl);
    t.curl = nullptr;

    if (t.refused) {
        int64_t s, e, total;
        if (status == 416 && parseContentRange(t.contentRange, &s, &e, &total) && s < 0 && total > 0 &&
            total == t.fileSize) {
            // The range starts at the end of a whole file: nothing is missing.
            g_iTotalDownload.store(clampToInt32(total), std::memory_order_relaxed);
            g_iNowDownloaded.store(clampToInt32(total), std::memory_order_relaxed);
            t.whole = true;
            return true;
        }
        if (status == 416) {
            ENGINE_LOGW(kTag, "%s: range %s not satisfiable for a file of %lld bytes, fetching it again",
                        m_strPackageUrl.c_str(), range.c_str(), static_cast<long long>(t.fileSize));
            *restart = true;
            return false;
        }
        ENGINE_LOGE(kTag, "error when download package %s: HTTP status %ld", m_strPackageUrl.c_str(), status);
        return false;
    }
    if (res != CURLE_OK) {
        if (!t.failure.empty()) ENGINE_LOGE(kTag, "%s: %s", t.path.c_str(), t.failure.c_str());
        ENGINE_LOGE(kTag, "error when download package %s: %s", m_strPackageUrl.c_str(), reason.c_str());
        return false;
    }
    const int64_t end = t.start + t.written;
    if (t.expectedEnd >= 0 && end != t.expectedEnd) {
        ENGINE_LOGE(kTag, "error when download package %s: the file ends at byte %lld of %lld",
                    m_strPackageUrl.c_str(), static_cast<long long>(end),
                    static_cast<long long>(t.expectedEnd));
        return false;
    }
    if (::fdatasync(t.fd) != 0) {
        ENGINE_LOGE(kTag, "can not write file %s: %s", t.path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool AssetsManager::__Fetch(const char* fileName, const char* errorTitle, bool apk) {
    const std::string path = m_strStoragePath + fileName;
    // No other thread's file creation may see a changed mask, so the mode is set on the file.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        ENGINE_LOGE(kTag, "can not create file %s", path.c_str());
        return false;
    }
    // Readable by the installer whatever the process's mask; writable by this process only.
    if (apk) ::fchmod(fd, 0644);
    Transfer t;
    t.owner = this;
    t.fd = fd;
    t.path = path;
    bool restart = false;
    bool ok = __FetchOnce(t, m_strDownloadFrom, &restart);
    if (!ok && restart) ok = __FetchOnce(t, "", &restart);
    if (::close(fd) != 0 && ok) {
        ENGINE_LOGE(kTag, "can not write file %s: %s", path.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        showErrorBox(errorTitle);
        return false;
    }
    // A file found whole (416) has its counters already; otherwise the count of this answer is
    // published now that it is on disk (an answer of unknown length also gets its total).
    const int32_t done = clampToInt32(t.written);
    if (!t.whole && t.expectedEnd < 0 && t.decided) g_iTotalDownload.store(done, std::memory_order_relaxed);
    if (!t.whole && t.decided && !t.refused) g_iNowDownloaded.store(done, std::memory_order_relaxed);
    if (apk) {
        ENGINE_LOGI(kTag, "succeed downloading package %s  to %s", m_strPackageUrl.c_str(), path.c_str());
    } else {
        ENGINE_LOGI(kTag, "succeed downloading package %s", m_strPackageUrl.c_str());
    }
    return true;
}

bool AssetsManager::downLoad() {
    createDirectory(m_strStoragePath.c_str());
    return __Fetch(kArchiveName, "download error", false);
}

bool AssetsManager::downLoadApk() {
    m_iPhase.store(kPhaseDownloading);
    const bool ok = __Fetch(kApkName, "download apk error", true);
    m_iPhase.store(ok ? kPhaseDownloaded : kPhaseFailed);
    return ok;
}

void AssetsManager::setUpdateKey(const std::string& hex) {
    m_strUpdateKey.clear();
    m_bVerify = hex.find_first_not_of(" \t\r\n") != std::string::npos;
    if (m_bVerify && !CArchiveSignature::parsePublicKey(hex, &m_strUpdateKey)) m_strUpdateKey.clear();
}

namespace {
size_t appendCapped(void* data, size_t size, size_t count, void* text) {
    auto* out = static_cast<std::string*>(text);
    const size_t n = size * count;
    if (out->size() + n > AssetsManager::kMaxSignatureBytes) return 0;
    out->append(static_cast<const char*>(data), n);
    return n;
}
}  // namespace

bool AssetsManager::__VerifyArchive(const std::string& archive, std::string* why) {
    if (m_strUpdateKey.empty()) {
        *why = "the configured update key is not 64 hex digits";
        return false;
    }
    const std::string url = m_strPackageUrl + CArchiveSignature::kSuffix;
    CURL* curl = curl_easy_init();
    if (!curl) {
        *why = "can not init curl";
        return false;
    }
    std::string signature;
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    applyTransferDefaults(curl);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_lConnectTimeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_lLowSpeedTime);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendCapped);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &signature);
    const CURLcode res = m_bAbort.load() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const std::string reason = res == CURLE_OK ? "" : describeTransferError(curl, res, error);
    curl_easy_cleanup(curl);
    if (res != CURLE_OK) {
        if (res == CURLE_HTTP_RETURNED_ERROR)
            *why = "no signature " + url + " (HTTP status " + std::to_string(status) + ")";
        else if (res == CURLE_WRITE_ERROR)
            *why =
                "the signature " + url + " is larger than " + std::to_string(kMaxSignatureBytes) + " bytes";
        else
            *why = "no signature " + url + " (" + reason + ")";
        return false;
    }
    return CArchiveSignature::verifyFile(archive, m_strUpdateKey, signature, why);
}

int32_t AssetsManager::getDownloadFileLenth() {
    CURL* curl = curl_easy_init();
    if (!curl) {
        ENGINE_LOGE(kTag, "can not init curl");
        return 0;
    }
    Transfer t;
    t.owner = this;
    __SetCommonOptions(curl);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, headerLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    CURLcode res = curl_easy_perform(curl);
    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    const std::string reason = res == CURLE_OK ? "" : describeTransferError(curl, res, error);
    curl_easy_cleanup(curl);
    if (res != CURLE_OK) {
        ENGINE_LOGE(kTag, "can not get the length of %s: %s", m_strPackageUrl.c_str(), reason.c_str());
        return 0;
    }
    if (status == 416) {
        // Past the end: nothing is left when the offset is the file's length; otherwise the
        // download starts over and fetches the whole file.
        int64_t s, e, total;
        long long offset = -1;
        std::sscanf(m_strDownloadFrom.c_str(), "%lld", &offset);
        if (!parseContentRange(t.contentRange, &s, &e, &total) || s >= 0) return 0;
        return total == offset ? 0 : clampToInt32(total);
    }
    if (status != 200 && status != 206) {
        ENGINE_LOGE(kTag, "can not get the length of %s: HTTP status %ld", m_strPackageUrl.c_str(), status);
        return 0;
    }
    return length < 0 ? -1 : clampToInt32(length);
}

bool AssetsManager::isUnpackIncomplete(const std::string& folder) {
    struct stat st;
    return ::lstat((folder + kUnpackMarker).c_str(), &st) == 0;
}

bool AssetsManager::undoUnpack(const std::string& folder) {
    const std::string marker = folder + kUnpackMarker;
    int fd = ::open(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    char buffer[kUnpackChunk];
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

bool AssetsManager::uncompress(const char* path) {
    const std::string archive = (path && *path) ? std::string(path) : m_strStoragePath + kArchiveName;
    ENGINE_LOGD(kTag, "uncompress zip file %s", archive.c_str());
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip && isEmptyArchive(archive)) {
        m_iTotalFileNum.store(0);
        m_iDecomFileNum.store(1);
        m_bUncompress.store(true);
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
    const std::string marker = m_strStoragePath + kUnpackMarker;
    int markerFd = -1;
    if (makeFolders(m_strStoragePath)) {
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
    m_iTotalFileNum.store(clampToInt32(static_cast<int64_t>(std::min<uint64_t>(count, INT32_MAX))));
    std::vector<char> chunk(kUnpackChunk);  // too large for a thread's stack on a phone
    char* const buffer = chunk.data();
    char name[kNameBuffer];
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
                        m_strStoragePath.c_str());
            ok = false;
            break;
        }
        const std::string dest = m_strStoragePath + name;
        for (const char* slash = std::strchr(name, '/'); ok && slash; slash = std::strchr(slash + 1, '/')) {
            const std::string relative(name, static_cast<size_t>(slash - name));
            const std::string folder = m_strStoragePath + relative;
            if (slash == name || slash[-1] == '/') continue;
            struct stat st;
            if (::lstat(folder.c_str(), &st) != 0 && !journal(relative + "/")) {
                ok = false;
                break;
            }
            bool made = false;
            if (!ensureRealFolder(folder, &made)) {
                ENGINE_LOGE(kTag, "can not create directory %s", dest.c_str());
                ok = false;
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
                if (m_bAbort.load()) {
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
        }
        if (i + 1 < count && unzGoToNextFile(zip) != UNZ_OK) {
            ENGINE_LOGE(kTag, "can not read next file");
            ok = false;
            break;
        }
        m_iDecomFileNum.store(clampToInt32(static_cast<int64_t>(std::min<uint64_t>(i, INT32_MAX))));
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
    m_iDecomFileNum.store(clampToInt32(static_cast<int64_t>(std::min<uint64_t>(count + 1, INT32_MAX))));
    ENGINE_LOGD(kTag, "end uncompressing");
    m_bUncompress.store(true);
    return true;
}

bool AssetsManager::update() {
    if (m_strVersionFileUrl.empty() || m_strPackageUrl.empty() ||
        m_strPackageUrl.find(".zip") == std::string::npos) {
        ENGINE_LOGE(kTag, "no version file url, or no package url, or the package is not a zip file");
        return false;
    }
    m_iPhase.store(kPhaseDownloading);
    if (!downLoad()) {
        m_iPhase.store(kPhaseFailed);
        return false;
    }
    const std::string archive = m_strStoragePath + kArchiveName;
    if (m_bVerify) {
        std::string why;
        if (!__VerifyArchive(archive, &why)) {
            // Whatever was received is not what the studio signed: nothing of it is kept.
            ENGINE_LOGE(kTag, "update %s refused: %s", m_strPackageUrl.c_str(), why.c_str());
            ::unlink(archive.c_str());
            showErrorBox("download error");
            m_iPhase.store(kPhaseFailed);
            return false;
        }
        ENGINE_LOGI(kTag, "signature of %s verified", m_strPackageUrl.c_str());
    }
    m_iPhase.store(kPhaseDownloaded);
    if (!uncompress("")) {
        // Received whole but not unpackable: resuming onto it could never mend it.
        if (::unlink(archive.c_str()) == 0) {
            ENGINE_LOGW(kTag, "removed %s, which does not unpack", archive.c_str());
        }
        m_iPhase.store(kPhaseFailed);
        return false;
    }
    // The search paths belong to the main thread; the task runs at the start of the next frame,
    // before the frame in which the caller can see the update finished.
    std::string storage = m_strStoragePath;
    engine::Director::instance().runOnMainThread([storage] { prependSearchPath(storage); });
    ENGINE_LOGD(kTag, "begin remove zip file______________________________________%s", archive.c_str());
    if (::unlink(archive.c_str()) != 0) ENGINE_LOGW(kTag, "can not remove downloaded zip file");
    ENGINE_LOGI(kTag, "complete update file____________________________________________%s",
                m_strStoragePath.c_str());
    m_iPhase.store(kPhaseInstalled);
    return true;
}

void AssetsManager::setSearchPath() {
    prependSearchPath(m_strStoragePath);
}

bool AssetsManager::createDirectory(const char* path) {
    if (!path || !*path) return false;
    if (::mkdir(path, 0755) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int AssetsManager::is_dir(const char* path) {
    struct stat st;
    if (!path || ::lstat(path, &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 0 : 1;
}

int AssetsManager::delete_dir(const char* path) {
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
