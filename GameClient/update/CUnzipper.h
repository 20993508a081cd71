// CUnzipper: unpacks a zip archive (minizip) into a folder. It writes only inside that folder (no
// absolute names, no "..", no symlinks on the way) and leaves the marker file kUnpackMarker in the
// folder until every entry is written, so a tree that was left half-written is recognised at the
// next start (isUnpackIncomplete). The marker lists every file the unpack wrote and every folder it
// made, so undoUnpack can take all of it away. AssetsManager runs it on the update worker.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class CUnzipper {
public:
    static constexpr const char* kUnpackMarker = "assets.unpacking";

    // The file counts it publishes (any thread reads them) and the flag that stops it at its next
    // chunk; all three outlive the unzipper.
    CUnzipper(std::atomic<int32_t>* totalFiles, std::atomic<int32_t>* doneFiles,
              const std::atomic<bool>* abort);

    // Unpacks `archive` into `root` (ending with "/"). False + log line when the archive cannot be
    // read, an entry is refused (absolute name, "..", a symlink or a non-folder on its way, a name of
    // 512 bytes or more), a write fails (full disk) or an entry's CRC does not match; the marker
    // then stays. An archive of no entries unpacks to nothing.
    bool unpack(const std::string& archive, const std::string& root);

    // True when an unpack into `folder` (ending with "/") started and did not finish.
    static bool isUnpackIncomplete(const std::string& folder);
    // Removes what the unpack that left the marker in `folder` wrote (files, then the folders it
    // made), then the marker. False when the marker cannot be read.
    static bool undoUnpack(const std::string& folder);
    // -1 when the path cannot be examined, 0 for a folder, 1 for anything else (a symlink is never
    // a folder here).
    static int is_dir(const char* path);
    // Removes the folder and everything below it without following symlinks; 0 on success, -1
    // otherwise (a missing folder included).
    static int delete_dir(const char* path);

private:
    std::atomic<int32_t>* m_pTotalFiles;
    std::atomic<int32_t>* m_pDoneFiles;
    const std::atomic<bool>* m_pAbort;
};

// Shared with the downloader: a count for the 32-bit counters (negative reads as 0), and a write of
// all `size` bytes (false with errno in *error).
int32_t clampToInt32(int64_t value);
bool writeAll(int fd, const char* data, size_t size, int* error);
