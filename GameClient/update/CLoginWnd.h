// CLoginWnd: window 800, the update window. When built it asks the update server for newer
// application and resource versions; its per-frame step then runs the check animation, the size
// prompt (window 806), one worker thread that downloads and unpacks, the progress texts and bar,
// and finally replaces the scene with the channel login scene. A newer application package is
// downloaded and handed to the installer instead.
//
// Threads: the main thread runs everything but thread_main. The worker shares only the downloader
// (its counters, file counts and phase) and the update-complete flag, all atomic. Each frame decides
// from the flag and then the phase (the worker sets them in the opposite order); the version is
// recorded once the phase says the archive is installed, never from the progress counters. The
// window joins the worker before it goes (aborting a transfer in progress), so the worker never
// outlives it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "GameClient/ui/XMainWnd.h"
#include "GameClient/update/CPromptWnd.h"
#include "GameClient/update/CUpdateState.h"
#include "engine/base/RefPtr.h"

class AssetsManager;
class CAnimateParser;
class XLabel;
class XProgressbar;

class CLoginWnd : public XMainWnd {
public:
    // Frames of the check phase; the prompt shows for downloads above kPromptBytes.
    static constexpr int32_t kCheckFrames = 20;
    static constexpr int32_t kPromptBytes = 2000000;
    // The longest version line taken from a server ("A:B" included); a longer one is no version.
    static constexpr size_t kMaxVersionText = 64;

    CLoginWnd();
    ~CLoginWnd() override;
    // The window manager's factory for window 800.
    static XMainWnd* createScreen();

    // Builds the window from its layout element, binds its widgets and runs link().
    bool Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element) override;
    // The version checks and the start of the per-frame step.
    void link();
    // The per-frame state machine.
    void update(float dt) override;
    // While the worker runs, the window cannot be made again (a reload would reset the tree the
    // worker is writing).
    bool isBusy(std::string* why) const override;

    static void thread_main(CLoginWnd* window);

    bool checkApk();
    bool checkUpdate();
    bool compareVersion(const std::string& v) { return m_state.compareVersion(v); }
    static bool compareVersion2(const std::string& a, const std::string& b) {
        return CUpdateState::compareVersion2(a, b);
    }
    void setStoragePath();
    static bool createDirectory(const std::string& path);
    void updateFiles();
    void uncompress();
    void uncompressZip();
    bool getUncompress2() const;
    bool getZipState() const { return m_state.m_iNewZip > 1; }
    void updateComplete() { m_bUpdateComplete.store(true); }
    void showDownload(bool visible);
    void showUncompress();
    void showTextUp(const std::string& text);
    void updateApk();
    void actionCallBack();
    void openAgain(XWindow* window);

    // For tests and tools.
    CUpdateState& state() { return m_state; }
    AssetsManager* downloader() const { return m_pDownloader.get(); }
    CPromptWnd* promptWindow() const { return m_pPromptWnd.get(); }
    int32_t checkCounter() const { return m_iCheckCounter; }
    int32_t errorCode() const { return m_iErrorCode; }
    int32_t remoteLength() const { return m_iRemoteLength; }
    bool resourceUpdate() const { return m_bResUpdate; }
    bool newPackage() const { return m_bNewApk; }
    bool workerStarted() const { return m_worker.joinable(); }
    bool workerRunning() const { return m_worker.joinable() && !m_bWorkerDone.load(); }
    bool isUpdateComplete() const { return m_bUpdateComplete.load(); }
    const std::string& rootPath() const { return m_strRootPath; }
    const std::string& networkState() const { return m_strNetworkState; }
    // The platform's "WifiState" as read by link(); tools may replace it before the check ends.
    void setNetworkState(const std::string& state) { m_strNetworkState = state; }

    // The libcurl write callback of the version-file requests: appends to *text.
    static size_t callback(void* data, size_t size, size_t count, void* text);

private:
    void __BindClick();
    bool __RequestVersionFile(const std::string& url, const char* prefix);
    void __StartWorker();
    void __StartGame();
    void __PlaceMarker(int percent);
    void __SetText(XLabel* label, const std::string& text);
    // Joins the worker (aborting a transfer first).
    void __StopWorker();

    // Kept after it closed itself: the answer is read through it on the following frames.
    engine::RefPtr<CPromptWnd> m_pPromptWnd;
    std::unique_ptr<AssetsManager> m_pDownloader;
    std::thread m_worker;
    std::atomic<bool> m_bUpdateComplete{false};
    std::atomic<bool> m_bWorkerDone{false};
    bool m_bInstallRecorded = false;
    bool m_bNewApk = false;
    bool m_bResUpdate = false;
    bool m_bStopped = false;
    int32_t m_iErrorCode = 0;
    int32_t m_iCheckCounter = 0;
    int32_t m_iRemoteLength = 0;
    std::string m_strRootPath;
    std::string m_storagePathTemp;
    std::string m_insertPath;
    std::string m_strNewApkVersion;
    std::string m_versionFileUrl;
    std::string m_versionApkUrl;
    std::string m_strApkUrl;
    std::string m_strNetworkState;
    CUpdateState m_state;

    XLabel* m_pStatusLabel = nullptr;
    XLabel* m_pPercentLabel = nullptr;
    XLabel* m_pVersionLabel = nullptr;
    XWindow* m_pSizePanel = nullptr;
    XLabel* m_pSizeLabel = nullptr;
    XProgressbar* m_pProgressBar = nullptr;
    XWindow* m_pProgressPanel = nullptr;
    CAnimateParser* m_pMarker = nullptr;
};
