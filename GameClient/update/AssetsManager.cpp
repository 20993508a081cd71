// The package downloader: libcurl transfers with resume; the unpack is CUnzipper's.
#include "GameClient/update/AssetsManager.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GameClient/update/CArchiveSignature.h"
#include "GameClient/update/CUnzipper.h"
#include "GameClient/update/TransferDefaults.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"

// The counters start at 1 and 0, so a reader sees an unfinished download before the first
// transfer. During a transfer a total of 0 means that the server gave no size.
std::atomic<int32_t> g_iTotalDownload{1};
std::atomic<int32_t> g_iNowDownloaded{0};

const char* const AssetsManager::kArchiveName = "assets.zip";
const char* const AssetsManager::kApkName = "thornquill.apk";
const char* const AssetsManager::kUnpackMarker = CUnzipper::kUnpackMarker;

namespace {
const char* const kTag = "update";
// Read buffer of the transfers: large reads keep the per-chunk cost low on fast links.
const long kTransferBufferSize = 256 * 1024;

// Header names are case-insensitive in HTTP, so servers may send "Content-Range" or
// "content-range". The prefix must be free of embedded zeros, as strlen measures it.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// "bytes S-E/T" (T may be "*": *total = -1) or "bytes */T" (*start = *end = -1).
bool parseContentRange(const std::string& value, int64_t* start, int64_t* end, int64_t* total) {
    long long s = -1, e = -1, t = -1;
    // "bytes 100-199/200" gives s = 100, e = 199 and t = 200. The branch body is empty because the
    // three values are already in place.
    if (std::sscanf(value.c_str(), "bytes %lld-%lld/%lld", &s, &e, &t) == 3 && s >= 0 && e >= s) {
    } else if (std::sscanf(value.c_str(), "bytes %lld-%lld/*", &s, &e) == 2 && s >= 0 && e >= s) {
        t = -1;
    } else if (std::sscanf(value.c_str(), "bytes */%lld", &t) == 1 && t >= 0) {
        s = e = -1;
    } else {
        // The outputs are left untouched here, so callers must test the result before they read
        // them.
        return false;
    }
    *start = s;
    *end = e;
    *total = t;
    return true;
}

// Shows the message box on the main thread (the transfers run on the worker).
void showErrorBox(const char* title) {
    // The lambda runs later on another thread, when the caller's pointer may be gone, so it
    // carries its own copy of the text.
    std::string owned = title;
    engine::Director::instance().runOnMainThread([owned] { engine::showMessageBox("error", owned.c_str()); });
}

// Puts `folder` in front of the engine's search paths. Main thread.
void prependSearchPath(const std::string& folder) {
    // The folder is not looked up in the list first, so a second call for the same folder passes
    // it on twice.
    auto& files = engine::FileUtils::instance();
    std::vector<std::string> paths = files.getSearchPaths();
    paths.insert(paths.begin(), folder);
    files.setSearchPaths(paths);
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
// libcurl calls this for each header line, and the data has no terminating zero, so the string is
// built from the length. Any return value other than n would make curl fail the transfer.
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
        // The value is kept as text and parsed only when the status calls for it: in decideAnswer
        // for a 206, and after the transfer for a 416.
        t->contentRange = line.substr(pos);
    }
    return n;
}

// Claims every byte as handled; a smaller count would end the request with a write error.
size_t discardBody(void*, size_t size, size_t count, void*) {
    return size * count;
}

// Checks the final answer's status once, before its first body byte: places the file offset.
bool decideAnswer(AssetsManager::Transfer& t) {
    // Set before any check can fail, so an answer is judged once per request, whether from
    // write_bytes or from __FetchOnce after a transfer without a body.
    t.decided = true;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (t.status == 206) {
        int64_t s, e, total;
        // A 206 body can only be placed when its first byte is known, so the form without a range
        // (s = -1) is not enough.
        if (!parseContentRange(t.contentRange, &s, &e, &total) || s < 0) {
            t.failure = "a partial answer without a usable Content-Range (\"" + t.contentRange + "\")";
            return false;
        }
        // Writing there would leave a gap between the old bytes and the new ones. A start below
        // the file's size is fine, as the file is cut back to it.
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
        // The file is neither cut nor written, so bytes from an earlier attempt survive an error
        // answer.
        t.refused = true;
        return false;
    }
    // Cutting first removes old bytes past the start; otherwise a whole file shorter than the old
    // one would keep the old tail. The seek is needed because the descriptor stands at offset 0
    // after opening, not at the resume point.
    if (::ftruncate(t.fd, t.start) != 0 || ::lseek(t.fd, t.start, SEEK_SET) < 0) {
        t.failure = std::string("cannot place the file offset: ") + std::strerror(errno);
        return false;
    }
    g_iNowDownloaded.store(0, std::memory_order_relaxed);
    // Progress covers this request only: resuming at 1000 of 5000 gives a total of 4000, not 5000.
    g_iTotalDownload.store(t.expectedEnd >= 0 ? clampToInt32(t.expectedEnd - t.start) : 0,
                           std::memory_order_relaxed);
    return true;
}

// Gives curl a callback with its own curl_off_t types and passes the call on to progressFunc,
// which is declared with int64_t.
int xferinfo(void* client, curl_off_t total, curl_off_t now, curl_off_t upTotal, curl_off_t upNow) {
    return progressFunc(client, total, now, upTotal, upNow);
}
}  // namespace

// Runs on curl's thread of control for each piece of the body. Returning 0 for a non-empty piece
// stops the transfer with a write error; refused and failure then tell __FetchOnce what really
// happened.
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
    // With start 1000 and expectedEnd 5000, the last piece shows 3999 rather than 4000, so a
    // reader can't take the file as finished before it is synced and closed.
    if (t->expectedEnd >= 0 && t->start + shown >= t->expectedEnd) shown = t->expectedEnd - t->start - 1;
    g_iNowDownloaded.store(clampToInt32(shown), std::memory_order_relaxed);
    return n;
}

// The byte counts are ignored, since write_bytes keeps the progress. A nonzero result makes curl
// end the transfer, which is how m_bAbort stops a running download.
int progressFunc(void* client, int64_t total, int64_t now, int64_t upTotal, int64_t upNow) {
    auto* t = static_cast<AssetsManager::Transfer*>(client);
    return t && t->owner && t->owner->m_bAbort.load() ? 1 : 0;
}

AssetsManager::AssetsManager() : AssetsManager("", "") {}

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl)
    : AssetsManager(packageUrl, versionFileUrl, engine::FileUtils::instance().getWritablePath().c_str()) {}

// Null arguments become empty strings. update later refuses to run with an empty package or
// version URL.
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
    // Stored as given. File names are appended directly, so "/data/pkg" would lead to
    // "/data/pkgassets.zip" until checkStoragePath adds the slash.
    m_strStoragePath = path;
}

void AssetsManager::checkStoragePath() {
    // An empty path stays empty; adding the slash would turn it into the root folder.
    if (!m_strStoragePath.empty() && m_strStoragePath.back() != '/') m_strStoragePath += '/';
}

void AssetsManager::setTimeouts(long connectSeconds, long lowSpeedSeconds) {
    // At least one second each: for curl, 0 means its built-in connect timeout, and a low-speed
    // time of 0 turns the stall check off.
    m_lConnectTimeout = std::max(1L, connectSeconds);
    m_lLowSpeedTime = std::max(1L, lowSpeedSeconds);
}

int32_t AssetsManager::getTotalDownload() {
    return std::max(0, g_iTotalDownload.load(std::memory_order_relaxed));
}

int32_t AssetsManager::getNowDownloaded() {
    return std::max(0, g_iNowDownloaded.load(std::memory_order_relaxed));
}

// Used by the downloads and by the length query, so both ask for the same URL and range.
void AssetsManager::__SetCommonOptions(void* handle) {
    CURL* curl = static_cast<CURL*>(handle);
    curl_easy_setopt(curl, CURLOPT_URL, m_strPackageUrl.c_str());
    if (!m_strDownloadFrom.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, m_strDownloadFrom.c_str());
    applyTransferDefaults(curl);
    // Set after applyTransferDefaults, so the values from setTimeouts win over whatever it sets
    // for these options.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_lConnectTimeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    // The transfer fails when its speed stays below kLowSpeedBytes per second for this many
    // seconds. A slow but steady download is not cut off by this rule.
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
    // The result is not checked: without a usable folder, opening the archive in __Fetch fails and
    // is logged there. Only the last folder level is created.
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
    return CUnzipper::isUnpackIncomplete(folder);
}

bool AssetsManager::undoUnpack(const std::string& folder) {
    return CUnzipper::undoUnpack(folder);
}

bool AssetsManager::uncompress(const char* path) {
    const std::string archive = (path && *path) ? std::string(path) : m_strStoragePath + kArchiveName;
    CUnzipper unzipper(&m_iTotalFileNum, &m_iDecomFileNum, &m_bAbort);
    if (!unzipper.unpack(archive, m_strStoragePath)) return false;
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
    // Takes effect at once on the calling thread, so it must be called on the main thread; update
    // posts the same work there instead.
    prependSearchPath(m_strStoragePath);
}

bool AssetsManager::createDirectory(const char* path) {
    return path && *path && engine::FileUtils::instance().createDirectory(path);
}

int AssetsManager::is_dir(const char* path) {
    return CUnzipper::is_dir(path);
}

int AssetsManager::delete_dir(const char* path) {
    return CUnzipper::delete_dir(path);
}
