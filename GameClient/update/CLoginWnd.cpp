// Window 800: the update window's checks, per-frame state machine and worker thread.
#include "GameClient/update/CLoginWnd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "GameClient/anim/CAnimateParser.h"
#include "GameClient/containers/XProgressbar.h"
#include "GameClient/sdk/UCWorld.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/CStartupStages.h"
#include "GameClient/shell/ClientPaths.h"
#include "GameClient/shell/JniTestHelper.h"
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/ui/XLabel.h"
#include "GameClient/ui/XStaticBitmap.h"
#include "GameClient/update/AssetsManager.h"
#include "GameClient/update/CArchiveSignature.h"
#include "GameClient/update/CPromptWnd.h"
#include "GameClient/update/CVersionFile.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
const char* const kTag = "update";
// Ids 7, 8, 2 and 100 are searched from the window itself, ids 3 to 6 from panel 2, so a widget
// moved to another parent in the layout is no longer found by the code below.
const int kStatusLabel = 7;
const int kPercentLabel = 8;
const int kProgressPanel = 2;
const int kProgressBar = 3;
const int kVersionLabel = 4;
const int kSizePanel = 5;
const int kSizeLabel = 6;
const int kLoginPicture = 100;

// "%dMb", "%dKb" or "%db" of a byte count.
std::string byteText(int32_t n) {
    char text[32];
    // Units are decimal and the division drops the remainder: 2500000 gives "2Mb", 999999 gives
    // "999Kb" and 999 gives "999b".
    if (n / 1000000 >= 1)
        std::snprintf(text, sizeof text, "%dMb", n / 1000000);
    else if (n / 1000 >= 1)
        std::snprintf(text, sizeof text, "%dKb", n / 1000);
    else
        std::snprintf(text, sizeof text, "%db", n);
    return text;
}

std::string percentText(int p) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", p);
    return text;
}
}  // namespace

CLoginWnd::CLoginWnd() = default;

// The worker uses this window and its downloader, so it must be joined before the members are
// destroyed; destroying a std::thread that is still joinable would also end the process.
CLoginWnd::~CLoginWnd() {
    __StopWorker();
}

XMainWnd* CLoginWnd::createScreen() {
    return new CLoginWnd();
}

// Aborting first makes a running transfer or unpack give up at its next chunk, so the join does
// not wait for the whole archive. The downloader cannot be used for another transfer afterwards.
// Calling this twice is harmless: after the join the thread is no longer joinable and the first
// line returns.
void CLoginWnd::__StopWorker() {
    if (!m_worker.joinable()) return;
    if (m_pDownloader) m_pDownloader->abort();
    m_worker.join();
}

// The order matters: the base class builds the child widgets, __BindClick() looks them up, and
// link() already writes to the labels found there.
bool CLoginWnd::Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element) {
    if (!XMainWnd::Create(helper, parent, element)) return false;
    __BindClick();
    link();
    return true;
}

void CLoginWnd::__BindClick() {
    m_pStatusLabel = dynamic_cast<XLabel*>(FindWindowByID(kStatusLabel));
    m_pPercentLabel = dynamic_cast<XLabel*>(FindWindowByID(kPercentLabel));
    m_pProgressPanel = FindWindowByID(kProgressPanel);
    if (m_pProgressPanel) {
        m_pProgressBar = dynamic_cast<XProgressbar*>(m_pProgressPanel->FindWindowByID(kProgressBar));
        m_pVersionLabel = dynamic_cast<XLabel*>(m_pProgressPanel->FindWindowByID(kVersionLabel));
        m_pSizePanel = m_pProgressPanel->FindWindowByID(kSizePanel);
        m_pSizeLabel = dynamic_cast<XLabel*>(m_pProgressPanel->FindWindowByID(kSizeLabel));
    }
    if (!m_pStatusLabel || !m_pPercentLabel || !m_pProgressBar || !m_pVersionLabel || !m_pSizeLabel)
        ENGINE_LOGW(kTag, "update window %d lacks some of its labels or its progress bar", getTag());
    if (m_pPercentLabel) m_pPercentLabel->setVisible(false);
    if (m_pSizePanel) m_pSizePanel->setVisible(false);
    if (m_pSizeLabel) m_pSizeLabel->setVisible(false);
    m_pMarker = CAnimateParser::create();
    if (m_pMarker) {
        m_pMarker->setPosition(-200.0f, 0.0f);
        m_pMarker->parseFile("download/jindut.anim");
        m_pMarker->setAnimation("jindut");
        addChild(m_pMarker);
    }
    const std::string picture =
        engine::FileUtils::instance().getWritablePath() + "/" + kAssetsFolder + "/download/login.jpg";
    if (engine::FileUtils::instance().isFileExist(picture) && engine::Sprite::create(picture)) {
        if (auto* bitmap = dynamic_cast<XStaticBitmap*>(FindWindowByID(kLoginPicture)))
            bitmap->setImage(picture.c_str());
    }
}

bool CLoginWnd::createDirectory(const std::string& path) {
    // The package waits here for the installer: nobody else may replace it. The mode is given to
    // mkdir, never through the process-wide mask, which the worker threads' file creation reads.
    mkdir(path.c_str(), 0755);
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    // A folder left writable by all (by an older client) is closed.
    if ((info.st_mode & 022) != 0 && info.st_uid == geteuid())
        chmod(path.c_str(), info.st_mode & ~022 & 07777);
    return true;
}

// Builds the folder that checkApk() later makes the root path: "/data/x" and "/data/x/" both
// become "/data/x/thornquill/". An empty root gives an empty path and creates nothing.
void CLoginWnd::setStoragePath() {
    if (m_strRootPath.empty()) {
        m_storagePathTemp = m_strRootPath;
        return;
    }
    // The writable path ends with "/" already: no doubled separator.
    m_storagePathTemp = m_strRootPath + (m_strRootPath.back() == '/' ? "" : "/") + "thornquill/";
    if (createDirectory(m_storagePathTemp))
        ENGINE_LOGI(kTag, "create Folder sucess___________%s", m_storagePathTemp.c_str());
    else
        ENGINE_LOGE(kTag, "create Folder error___________%s", m_storagePathTemp.c_str());
}

void CLoginWnd::link() {
    engine::FileUtils& files = engine::FileUtils::instance();
    m_iCheckCounter = 0;
    m_strRootPath = files.getWritablePath();
    m_insertPath = files.fullPathForFilename(AssetsManager::kArchiveName);
    setStoragePath();
    m_state.setRootPath(m_strRootPath);
    m_state.loadStateFile();
    const SGameParameter& config = *g_GlobalClient.getParameter();
    m_versionFileUrl = config.versionUrl;
    m_state.m_packageUrl = config.resUrl;
    m_versionApkUrl = config.versionApkUrl;
    m_strApkUrl = config.apkUrl;
    m_pDownloader.reset(
        new AssetsManager(m_state.m_packageUrl.c_str(), m_versionFileUrl.c_str(), m_strRootPath.c_str()));
    m_pDownloader->setUpdateKey(config.updateKey);
    if (!m_pDownloader->verifiesArchives()) {
        ENGINE_LOGW(kTag,
                    "updates are not verified: the configuration names no updateKey, so resource archives "
                    "(and the scripts in them) are installed as the server sends them");
    } else if (!CArchiveSignature::parsePublicKey(config.updateKey, nullptr)) {
        ENGINE_LOGE(kTag,
                    "the configuration's updateKey is not 64 hex digits: every update archive is refused");
    }
    // The counters are process-wide: a new window starts from nothing received.
    g_iNowDownloaded.store(0);
    g_iTotalDownload.store(1);
    m_state.m_strServerVersion.clear();
    scheduleUpdate();

    m_state.m_strCurApkVersion = m_state.getApkVersion();
    g_GlobalClient.setApkVersion(m_state.m_strCurApkVersion);
    m_state.m_strCurVersion = m_state.getVersion();
    __SetText(m_pVersionLabel, "当前版本  " + m_state.m_strCurVersion);
    showDownload(false);
    if (m_pProgressPanel) m_pProgressPanel->setVisible(false);

    m_state.m_iNewZip = static_cast<int32_t>(config.dwReConnectInterval);
    if (m_state.m_iNewZip > 1 && m_state.getSaveZipState() >= m_state.m_iNewZip) m_state.m_iNewZip = 0;
    if (m_state.m_iNewZip > 1 && !files.isFileExist(m_insertPath)) {
        // Nothing to unpack: the update goes on as without a local archive.
        ENGINE_LOGW(kTag, "local archive %s not found: generation %d is not unpacked",
                    AssetsManager::kArchiveName, m_state.m_iNewZip);
        m_state.m_iNewZip = 0;
    }
    ENGINE_LOGI(kTag, "m_iNewZip = %d__________________getSaveZipState() = %d_________________________ ",
                m_state.m_iNewZip, m_state.getSaveZipState());
    m_strNetworkState = velmorasdk::VelmorSdk::getDefinedInfo("WifiState");
    if (!checkApk()) {
        m_state.checkApkVerForClient();
        m_state.m_strCurVersion = m_state.getVersion();
        m_bResUpdate = checkUpdate();
    }
    ENGINE_LOGI(kTag, "link is end___________________________________________ ");
    CStartupStages::reach("update");
    // Only a download that will happen is measured: the prompt never asks about one that will not.
    const bool downloads = (m_bNewApk && g_GlobalClient.getChannel() != "91") || m_bResUpdate;
    m_iRemoteLength = (downloads && m_iErrorCode == 0) ? m_pDownloader->getDownloadFileLenth() : 0;
}

// libcurl treats a return value other than size * count as a write error and ends the transfer.
// The length is passed on because the data has no terminating zero.
size_t CLoginWnd::callback(void* data, size_t size, size_t count, void* text) {
    static_cast<std::string*>(text)->append(static_cast<const char*>(data), size * count);
    return size * count;
}

bool CLoginWnd::__RequestVersionFile(const std::string& url, const char* prefix) {
    m_state.m_strServerVersion.clear();
    const int32_t code = CVersionFile::request(url, &m_state.m_strServerVersion, prefix);
    if (code != 0) {
        m_iErrorCode = code;
        return false;
    }
    // It becomes part of an address, the state file and log lines: a line this long is no version.
    if (m_state.m_strServerVersion.size() > kMaxVersionText) {
        ENGINE_LOGE(kTag, "version file %s: a last line of %zu bytes (\"%s\") is no version, ignored",
                    CVersionFile::shown(url).c_str(), m_state.m_strServerVersion.size(),
                    CVersionFile::shown(m_state.m_strServerVersion, 32).c_str());
        m_state.m_strServerVersion.clear();
    }
    return true;
}

// False covers three cases: no URL configured, a failed request, and a server version that is not
// newer. In each of them link() goes on to the resource check.
bool CLoginWnd::checkApk() {
    if (m_versionApkUrl.empty()) return false;
    if (!__RequestVersionFile(m_versionApkUrl, "__________________")) return false;
    const std::string& server = m_state.m_strServerVersion;
    ENGINE_LOGI(kTag, "apk version of server ________%s,cur version________%s", server.c_str(),
                m_state.m_strCurApkVersion.c_str());
    if (!compareVersion2(server, m_state.m_strCurApkVersion)) {
        m_bNewApk = false;
        ENGINE_LOGI(kTag, "there is no new apk");
        return false;
    }
    m_bNewApk = true;
    // From here on the root path is the subfolder, for this window and for the downloader.
    // updateApk() passes the same path on, so both must name the folder that receives the package.
    m_strRootPath = m_storagePathTemp;
    const std::string apk = m_strRootPath + AssetsManager::kApkName;
    // An old package is removed and the range set to "0", so the new one is fetched whole and not
    // joined to earlier bytes. A file that does not exist is no error.
    if (std::remove(apk.c_str()) != 0 && errno != ENOENT)
        ENGINE_LOGW(kTag, "can not remove downloaded apk file %s", apk.c_str());
    // No separator is added, so the configured URL must bring its own. The name is appended in
    // place, which is why link() assigns the URL afresh before this check.
    m_strApkUrl += AssetsManager::kApkName;
    m_pDownloader->setPackageUrl(m_strApkUrl.c_str());
    m_pDownloader->setStoragePath(m_strRootPath.c_str());
    m_pDownloader->setDownloadFrom("0");
    m_strNewApkVersion = server;
    ENGINE_LOGI(kTag, "there is a new apk version:___________________________________________ %s",
                m_strNewApkVersion.c_str());
    return true;
}

bool CLoginWnd::checkUpdate() {
    if (m_versionFileUrl.empty()) return false;
    if (!__RequestVersionFile(m_versionFileUrl, "")) return false;
    std::vector<std::string> parts;
    const std::string& line = m_state.m_strServerVersion;
    // Splits the answer at each colon: "1.0:1.3" gives two parts, and text without a colon gives
    // one. Even an empty answer gives one empty part, so parts.back() below is valid.
    for (size_t start = 0;;) {
        const size_t colon = line.find(':', start);
        parts.push_back(line.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    m_state.m_strServerVersion = parts.back();
    if (parts.size() >= 3) {
        ENGINE_LOGI(kTag, "there is a new version: %s", m_state.m_strServerVersion.c_str());
        return true;
    }
    const std::string base = m_state.m_packageUrl;
    std::string archive;
    // One part names a full archive. With two, the first decides between a full archive and a step
    // from the current version: for "1.0:1.3" and current version 1.1, if compareVersion() rejects
    // 1.0 but accepts 1.3, the name is "quil.1.1_1.3.zip"; if it accepts 1.0, the name is
    // "quil.1.3.zip".
    if (parts.size() == 1) {
        if (compareVersion(parts[0])) archive = base + "quil." + parts[0] + ".zip";
    } else if (compareVersion(parts[0])) {
        archive = base + "quil." + parts[1] + ".zip";
    } else if (compareVersion(parts[1])) {
        archive = base + "quil." + m_state.m_strCurVersion + "_" + parts[1] + ".zip";
    }
    if (archive.empty()) return false;
    m_state.m_packageUrl = archive;
    m_pDownloader->setPackageUrl(archive.c_str());
    // The text from getStrLen() becomes the byte range of the transfer, which lets an interrupted
    // download continue.
    m_pDownloader->setDownloadFrom(m_state.getStrLen().c_str());
    m_state.saveDonwnedFileName(archive);
    ENGINE_LOGI(kTag, "there is a new version: %s", m_state.m_strServerVersion.c_str());
    return true;
}

void CLoginWnd::__SetText(XLabel* label, const std::string& text) {
    if (label) label->SetWindowText(text.c_str());
}

// A thread that has finished stays joinable until it is joined, so this also refuses to start a
// second run after the first has ended.
void CLoginWnd::__StartWorker() {
    if (m_worker.joinable()) return;
    CStartupStages::reach("worker");
    m_worker = std::thread(&CLoginWnd::thread_main, this);
}

void CLoginWnd::update(float) {
    if (m_bStopped) return;
    if (m_iCheckCounter < kCheckFrames) {
        const int32_t c = ++m_iCheckCounter;
        __SetText(m_pStatusLabel, c % 2 == 0 ? "检查资源 ." : (c % 5 == 0 ? "检查资源 .." : "检查资源 ..."));
        if (c < kCheckFrames) return;
        const bool known = m_strNetworkState == "0" || m_strNetworkState == "1" || m_strNetworkState == "2";
        if (!m_pPromptWnd && known && m_iRemoteLength > kPromptBytes) {
            g_CPromptWnd_iState = CPromptWnd::kAnswerNone;
            m_pPromptWnd = engine::RefPtr<CPromptWnd>(
                dynamic_cast<CPromptWnd*>(g_GlobalClient.GetWndMgr()->CreateWnd(WND_PROMPT)));
            if (m_pPromptWnd) {
                char size[16];
                std::snprintf(size, sizeof size, "%d", m_iRemoteLength / 1000000);
                m_pPromptWnd->setMessage(std::string("确认更新游戏资源") + size + "M" +
                                         "(推荐在wifi环境下更新)");
                return;
            }
            ENGINE_LOGE(kTag, "the size prompt cannot be opened: updating without asking");
        }
        __StartWorker();
        return;
    }

    if (m_pPromptWnd) {
        switch (g_CPromptWnd_iState) {
            case CPromptWnd::kAnswerNone:
                g_iNowDownloaded.store(0);
                return;
            case CPromptWnd::kAnswerSkip:
                m_bUpdateComplete.store(true);
                break;
            case CPromptWnd::kAnswerUpdate:
                if (!m_worker.joinable()) {
                    m_bUpdateComplete.store(false);
                    __StartWorker();
                    return;
                }
                break;
            default:
                break;
        }
    }

    // One consistent state decides: the complete flag first, then the downloader's phase, which the
    // worker sets before the flag. The counters only show progress (they may lag a frame).
    const bool complete = m_bUpdateComplete.load();
    const int phase = m_pDownloader->getPhase();
    const bool downloaded =
        phase == AssetsManager::kPhaseDownloaded || phase == AssetsManager::kPhaseInstalled;
    float now = static_cast<float>(m_pDownloader->getNowDownloaded());
    const float total = static_cast<float>(m_pDownloader->getTotalDownload());
    if (now > total || (downloaded && total > 0)) now = total;
    if (phase == AssetsManager::kPhaseInstalled && !m_bInstallRecorded) {
        // Recorded only once the archive is unpacked whole: a download that does not install is
        // fetched again at the next start.
        m_bInstallRecorded = true;
        m_state.saveNewVersion();
        m_state.setUncompressTag("start");
    }
    if (now > 0 || downloaded) {
        if (m_pProgressPanel) m_pProgressPanel->setVisible(true);
        __SetText(m_pVersionLabel,
                  m_bNewApk ? "apk版本  " + m_strNewApkVersion : "资源版本  " + m_state.m_strServerVersion);
        const int p = total > 0 ? static_cast<int>(now / total * 100) : 0;
        __SetText(m_pStatusLabel, "下载资源:");
        CStartupStages::reach("download");
        __SetText(m_pPercentLabel, percentText(p));
        if (m_pPercentLabel) m_pPercentLabel->setVisible(true);
        if (m_pProgressBar) m_pProgressBar->SetCurValue(static_cast<float>(p));
        __PlaceMarker(p);
        showDownload(true);
        if (downloaded) CStartupStages::reach("downloaded");
        if (downloaded && m_bNewApk && g_GlobalClient.getChannel() != "91") {
            showTextUp("程序有新版本哦,请更新一下!");
            m_bStopped = true;
            unscheduleUpdate();
            return;
        }
        if (downloaded)
            showUncompress();
        else if (!m_state.m_bResumeUnpack)
            showUncompress();
    } else if (!m_state.m_bResumeUnpack) {
        showUncompress();
    }
    if (m_iErrorCode != 0) {
        char message[96];
        std::snprintf(message, sizeof message, "无法连接到服务器,错误号:%d", m_iErrorCode);
        showTipDialog("错误", message);
        m_bStopped = true;
        unscheduleUpdate();
        return;
    }
    if (complete) __StartGame();
}

bool CLoginWnd::isBusy(std::string* why) const {
    if (!workerRunning()) return false;
    if (why) *why = "the update is still downloading or unpacking (screen " + std::to_string(getTag()) + ")";
    return true;
}

void CLoginWnd::__StartGame() {
    ENGINE_LOGI(kTag, "start game ___________________________________________________");
    if (m_pMarker) {
        m_pMarker->stop();
        m_pMarker->setVisible(false);
    }
    if (g_CPromptWnd_iState != CPromptWnd::kAnswerSkip) m_state.setUncompressTag("end");
    m_bUpdateComplete.store(false);
    // An unpack that failed half-way leaves a tree the start script must not run from.
    if (AssetsManager::isUnpackIncomplete(m_strRootPath)) m_state.m_strCurVersion = m_state.getVersion();
    const std::string archive = m_storagePathTemp + AssetsManager::kArchiveName;
    if (std::remove(archive.c_str()) != 0 && errno != ENOENT)
        ENGINE_LOGW(kTag, "can not remove downloaded zip file");
    m_state.saveZipState();
    m_bStopped = true;
    unscheduleUpdate();
    // The worker set the flag as its last action: it is done, and joined before the scene goes.
    __StopWorker();
    engine::Scene* next = UCWorld::scene();
    if (!next) {
        ENGINE_LOGE(kTag, "the channel login scene cannot be made: the update window stays");
        return;
    }
    CStartupStages::reach("login");
    engine::Director::instance().replaceScene(next);
}

void CLoginWnd::thread_main(CLoginWnd* window) {
    if (window->getZipState())
        window->uncompressZip();
    else if (window->m_state.m_bResumeUnpack)
        window->updateFiles();
    else
        window->uncompress();
    window->m_bWorkerDone.store(true);
}

// Without a resource update the run completes at once, and with one it completes whatever update()
// returns. The package branch sets no flag: the main thread notices the full byte count and opens
// the installer.
void CLoginWnd::updateFiles() {
    ENGINE_LOGI(kTag, "in _______________ updateFiles()");
    if (g_GlobalClient.getChannel() == "91" || !m_bNewApk) {
        if (m_bResUpdate) m_pDownloader->update();
        updateComplete();
        return;
    }
    m_pDownloader->downLoadApk();
}

// The empty path selects the archive in the storage folder. The completion flag is set only on
// success, so after a failure the window does not move on to the game.
void CLoginWnd::uncompress() {
    if (m_pDownloader->uncompress("")) updateComplete();
}

void CLoginWnd::uncompressZip() {
    if (m_pDownloader->uncompress(m_insertPath.c_str())) updateComplete();
}

bool CLoginWnd::getUncompress2() const {
    return m_pDownloader && m_pDownloader->getUncompress();
}

void CLoginWnd::showDownload(bool visible) {
    if (m_pSizePanel) m_pSizePanel->setVisible(visible);
    if (m_pSizeLabel) m_pSizeLabel->setVisible(visible);
    // Hiding needs no new text, so the counters are read for a visible panel alone; a typical
    // result is "1Mb/25Mb".
    if (!visible || !m_pDownloader) return;
    __SetText(m_pSizeLabel, byteText(m_pDownloader->getNowDownloaded()) + "/" +
                                byteText(m_pDownloader->getTotalDownload()));
}

void CLoginWnd::showUncompress() {
    if (m_pProgressPanel) m_pProgressPanel->setVisible(true);
    // Unpacking is counted in files, so the byte display is hidden.
    showDownload(false);
    const int32_t total = m_pDownloader->getTotalFileNum();
    const int32_t done = m_pDownloader->getDecomFileNum();
    // Before the archive has been counted the values are 0 of 1, which gives 0%. With 3 of 8 files
    // the result is 37, the fraction being dropped.
    const int p = total > 0 ? static_cast<int>(static_cast<float>(std::min(total, done)) / total * 100) : 0;
    __SetText(m_pStatusLabel, "解压资源:");
    CStartupStages::reach("unpack");
    __SetText(m_pPercentLabel, percentText(p));
    if (m_pPercentLabel) m_pPercentLabel->setVisible(true);
    if (m_pProgressBar) m_pProgressBar->SetCurValue(static_cast<float>(p));
    __PlaceMarker(p);
}

void CLoginWnd::__PlaceMarker(int percent) {
    if (!m_pMarker || !m_pProgressBar) return;
    int p = percent;
    // The limits keep the marker off both ends of the bar. With the bar at x 100 and 500 wide, 50%
    // puts it at 350, and 100% is treated as 93% and puts it at 565.
    if (p > 93) p = 93;
    if (p <= 2) p = 2;
    // The bar lies inside the progress panel; the marker is the window's own child.
    engine::Point at = m_pProgressBar->getPosition();
    // Adds the position of each parent below the window, turning the bar's local position into
    // window coordinates. Scaling of a parent is not considered.
    for (engine::Node* n = m_pProgressBar->getParent(); n && n != this; n = n->getParent())
        at = engine::Point(at.x + n->getPositionX(), at.y + n->getPositionY());
    const float w = m_pProgressBar->getContentSize().width;
    m_pMarker->setPosition(at.x + p / 100.0f * w, at.y + 15);
}

void CLoginWnd::showTextUp(const std::string& text) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, "font/font01.ttf", 35);
    if (!label) {
        // The installer is normally opened by the end of the label's action, so without a label it
        // has to be opened directly.
        updateApk();
        return;
    }
    label->setColor(engine::Color3B(0, 255, 0));
    label->setOpacity(255);
    label->setPosition(600.0f, 300.0f);
    addChild(label);
    // The text rises for two seconds and fades for two, and then the callback opens the installer,
    // about four seconds after the call. The nullptr ends the argument list.
    label->runAction(engine::Sequence::create(
        engine::MoveBy::create(2.0f, engine::Point(0, 200)), engine::FadeOut::create(2.0f),
        engine::CallFunc::create(this, callfunc_selector(CLoginWnd::actionCallBack)), nullptr));
}

// Needs a checkApk() that returned true, since that call moves the root path to the folder holding
// the package.
void CLoginWnd::updateApk() {
    g_updateApk(m_strRootPath.c_str(), AssetsManager::kApkName);
}

void CLoginWnd::actionCallBack() {
    updateApk();
}

// Repeats the hand-over with the package already on disk; nothing is downloaded again and the
// argument is not used.
void CLoginWnd::openAgain(XWindow*) {
    updateApk();
}
