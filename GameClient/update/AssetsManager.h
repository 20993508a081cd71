// AssetsManager: downloads one file over HTTP (libcurl) into the writable storage folder, resuming
// where an earlier attempt stopped, and unpacks a downloaded zip archive into that folder (CUnzipper).
// The update window creates one per update run and calls the transfers and the unpack step from its
// worker thread; progress is published through the two process-wide counters below and the file
// counts, which the main thread polls every frame.
//
// What the transfers guarantee:
//  * only a 2xx answer is written: an error page (404, 500, ...) never lands in the file;
//  * a 206 answer is written at the offset its Content-Range names, a 200 answer rewrites the file
//    from the start (a server that ignores Range never makes the file hold the data twice);
//  * a resume offset at the end of a whole file (416 with the same length) counts as done;
//  * the received-bytes counter reaches the expected count only once the file is on disk, so a
//    state recorded on seeing the whole count never claims more than the file holds.
// An unpack writes only inside the storage folder and leaves the marker file kUnpackMarker there
// until every entry is written (see CUnzipper).
// With an update key set, update() installs an archive only when its detached Ed25519 signature
// (package URL + ".sig") verifies; otherwise the archive is deleted and nothing is unpacked.
// The phase (getPhase) is the one word the main thread decides by: the counters only show progress.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Bytes expected in the current transfer (1 until the first transfer reports) and bytes of it
// written so far. Written by the transferring thread, read by the main thread without a lock.
extern std::atomic<int32_t> g_iTotalDownload;
extern std::atomic<int32_t> g_iNowDownloaded;

class AssetsManager {
public:
    // Name of the archive and of the application package inside the storage folder.
    static const char* const kArchiveName;  // "assets.zip"
    static const char* const kApkName;      // "thornquill.apk"
    // File that exists in the storage folder while an unpack into it has not finished.
    static const char* const kUnpackMarker;  // "assets.unpacking"

    // Where the current update() or downLoadApk() stands; written by the worker, read by the frame.
    enum Phase {
        kPhaseIdle = 0,
        kPhaseDownloading = 1,
        kPhaseDownloaded = 2,  // the file is whole on disk (and its signature verified)
        kPhaseInstalled = 3,   // update(): unpacked, search path queued, archive deleted
        kPhaseFailed = 4,
    };
    // The most a signature file may hold.
    static const size_t kMaxSignatureBytes = 1024;

    // Default time-outs of every transfer: the connection must be up within kConnectTimeoutSeconds,
    // and a transfer that moves less than kLowSpeedBytes per second for kLowSpeedSeconds ends
    // with an error (a stalled server never blocks the worker for good).
    static const long kConnectTimeoutSeconds = 15;
    static const long kLowSpeedSeconds = 30;
    static const long kLowSpeedBytes = 1;

    // Storage path: the engine's writable path for the first two forms. Every form ends with
    // checkStoragePath(). Main thread (the writable path is read from the file utilities).
    AssetsManager();
    AssetsManager(const char* packageUrl, const char* versionFileUrl);
    AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath);
    virtual ~AssetsManager();
    AssetsManager(const AssetsManager&) = delete;
    AssetsManager& operator=(const AssetsManager&) = delete;

    // Download (downLoad), unpack (uncompress("")), put the storage folder first in the search
    // paths (on the main thread, at the start of the next frame) and delete the archive. False
    // without a version file URL or package URL, or when the package URL holds no ".zip"; false
    // when a step fails. An archive that was received whole but does not unpack is deleted, so the
    // next run fetches it again instead of resuming onto it. Worker thread.
    virtual bool update();

    // Fetches the package URL into storage + "assets.zip" from the download-from range on (see
    // the guarantees above). Creates the storage folder. False + log line + message box ("error" /
    // "download error") on failure; a partly received file stays for the next resume.
    bool downLoad();
    // The same into storage + "thornquill.apk" (mode 0644, readable by the installer); the
    // message box title is "download apk error". The storage folder is not created.
    bool downLoadApk();
    // Size of the remote file from the download-from offset on (a header-only request): 0 on a
    // failed request or an error status; the whole size when the server ignores the range. Blocks.
    int32_t getDownloadFileLenth();

    // Unpacks the archive at `path` (storage + "assets.zip" when null or empty) into the storage
    // folder in 8 KB chunks. False + log line when the archive cannot be read, an entry is refused
    // (absolute name, "..", a symlink or a non-folder on its way, a name of 512 bytes or more), a
    // write fails (full disk) or an entry's CRC does not match; the marker then stays.
    bool uncompress(const char* path);

    // Puts the storage path in front of the engine's search paths (twice in front when called
    // twice). Main thread.
    void setSearchPath();

    void setPackageUrl(const char* url) { m_strPackageUrl = url ? url : ""; }
    void setVersionUrl(const char* url) { m_strVersionFileUrl = url ? url : ""; }
    // The HTTP byte range of every transfer ("N-" resumes at byte N; "0" and "0-" fetch all).
    void setDownloadFrom(const char* range) { m_strDownloadFrom = range ? range : ""; }
    // Replaces the storage path when `path` is not empty (no "/" is appended here).
    void setStoragePath(const char* path);
    // Appends "/" to a storage path that does not end with one.
    void checkStoragePath();
    const std::string& getPackageUrl() const { return m_strPackageUrl; }
    const std::string& getVersionUrl() const { return m_strVersionFileUrl; }
    const std::string& getDownloadFrom() const { return m_strDownloadFrom; }
    const std::string& getStoragePath() const { return m_strStoragePath; }

    // The counters; negative values read as 0. Any thread.
    int32_t getTotalDownload();
    int32_t getNowDownloaded();
    int32_t getTotalFileNum() const { return m_iTotalFileNum.load(std::memory_order_relaxed); }
    int32_t getDecomFileNum() const { return m_iDecomFileNum.load(std::memory_order_relaxed); }
    // True once an archive has been unpacked completely (stays true).
    bool getUncompress() const { return m_bUncompress.load(std::memory_order_relaxed); }

    int getPhase() const { return m_iPhase.load(); }
    // Requires a valid signature for every archive update() installs. An empty text turns the check
    // off; any other text that is not 64 hex digits makes every archive refused. Before the worker.
    void setUpdateKey(const std::string& hex);
    bool verifiesArchives() const { return m_bVerify; }

    // Time-outs of the following transfers (seconds; see the defaults above).
    void setTimeouts(long connectSeconds, long lowSpeedSeconds);
    // Any thread: a running transfer or unpack stops at its next chunk and fails; later calls
    // fail at once. For the owner's shutdown, before it waits for its worker.
    void abort() { m_bAbort.store(true); }

    // Folder helpers. createDirectory: the folder exists afterwards (created with its parents,
    // mode 0755, when missing). is_dir and delete_dir: CUnzipper's.
    static bool createDirectory(const char* path);
    static int is_dir(const char* path);
    static int delete_dir(const char* path);
    // CUnzipper's: whether an unpack into `folder` was left unfinished, and taking it away.
    static bool isUnpackIncomplete(const std::string& folder);
    static bool undoUnpack(const std::string& folder);

    // The transfer context handed to the libcurl callbacks.
    struct Transfer;

private:
    // One transfer of the package URL into `fileName` inside the storage folder.
    bool __Fetch(const char* fileName, const char* errorTitle, bool apk);
    // One request; false on any failure. *restart is set when the file must be fetched again from
    // byte 0 (a 416 for a file that is not whole).
    bool __FetchOnce(Transfer& transfer, const std::string& range, bool* restart);
    void __SetCommonOptions(void* curl);
    // Fetches and checks package URL + ".sig" for the archive at `archive`; *why on failure.
    bool __VerifyArchive(const std::string& archive, std::string* why);

    std::atomic<int32_t> m_iTotalFileNum{1};
    std::atomic<int32_t> m_iDecomFileNum{0};
    std::string m_strStoragePath;
    std::string m_strDownloadFrom = "0-";
    std::string m_strPackageUrl;
    std::string m_strVersionFileUrl;
    std::atomic<bool> m_bUncompress{false};
    std::atomic<bool> m_bAbort{false};
    std::atomic<int> m_iPhase{kPhaseIdle};
    bool m_bVerify = false;
    std::string m_strUpdateKey;  // raw 32 bytes; empty when the configured text is no key
    long m_lConnectTimeout = kConnectTimeoutSeconds;
    long m_lLowSpeedTime = kLowSpeedSeconds;

    friend int progressFunc(void* client, int64_t total, int64_t now, int64_t upTotal, int64_t upNow);
};

// libcurl callbacks. write_bytes writes the chunk to the transfer's file (after the answer's status
// has been checked) and returns the bytes taken; progressFunc publishes the expected byte count and
// asks the transfer to stop when its manager was aborted.
size_t write_bytes(void* data, size_t size, size_t count, void* transfer);
int progressFunc(void* client, int64_t total, int64_t now, int64_t upTotal, int64_t upNow);
