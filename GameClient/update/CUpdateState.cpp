// The update state store: the state file and the user-default keys of the update flow.
#include "GameClient/update/CUpdateState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/ClientPaths.h"
#include "GameClient/shell/SGameParameter.h"
#include "GameClient/update/AssetsManager.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"

// Reads and writes the update flow's lasting state through an XML document held in memory and
// through user-default keys. Record changes are made in the loaded document first and then written
// out whole, so loadStateFile() has to run before the lookups can see records of an earlier run.
// Paths are built from the root path on each use, which means setRootPath() comes before
// everything that touches the state file or the archive. getVersion() fills the current version
// that saveNewVersion() and compareVersion() later compare against.
const char* const CUpdateState::kStateFileName = "quilRes.xml";

namespace {
const char* const kTag = "update";
const char* const kKeyVersion = "current-version-code";
const char* const kKeyApkVersion = "current-version-apk";
const char* const kKeyUncompress = "uncompress";
const char* const kKeyApkDown = "apk-down";

std::string readKey(const char* key) {
    return engine::UserDefault::instance().getStringForKey(key);
}
void writeKey(const char* key, const std::string& value) {
    engine::UserDefault::instance().setStringForKey(key, value);
}

// The leading decimal number of a version part (sign allowed, no digits = 0), kept in int range.
long partValue(const std::string& part) {
    // strtol stops at the first non-digit, so "12b" counts as 12 and "beta" as 0. The clamp gives
    // the same result whether long has 32 or 64 bits: "99999999999" becomes INT_MAX either way.
    long value = std::strtol(part.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return value;
}

// Empty parts are kept: "1.2." gives "1", "2" and "", and an empty text gives one empty part. The
// result therefore has at least one element.
std::vector<std::string> splitDots(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}
}  // namespace

CUpdateState::CUpdateState(const SGameParameter* config) : m_pConfig(config) {}

// The fallback is looked up on each call rather than at construction, so the global parameter
// record need only exist by the time a version is first asked for.
const SGameParameter& CUpdateState::__Config() const {
    return m_pConfig ? *m_pConfig : *g_GlobalClient.getParameter();
}

std::string CUpdateState::__ArchivePath() const {
    return m_strRootPath + AssetsManager::kArchiveName;
}

void CUpdateState::loadStateFile() {
    // Dropped before the existence check, so a reload with no file on disk ends with no records
    // instead of the previous ones.
    m_stateFile.UnLoad();
    const std::string path = m_strRootPath + kStateFileName;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return;  // first run: no record yet
    m_stateFile.LoadXmlFile(path.c_str(), 1);
}

void CUpdateState::__SaveStateFile() {
    TiXmlDocument* document = m_stateFile.GetDocument();
    if (!document) return;
    TiXmlPrinter printer;
    document->Accept(&printer);
    const std::string path = m_strRootPath + kStateFileName;
    // A failed write is only logged. The change stays in the loaded document, and the next save
    // writes it along with its own.
    if (!engine::FileUtils::instance().writeDataToFile(path, printer.CStr(), printer.Size())) {
        ENGINE_LOGE(kTag, "can not save the update state %s", path.c_str());
    }
}

std::string CUpdateState::getVersion() {
    if (AssetsManager::isUnpackIncomplete(m_strRootPath)) {
        // The tree holds part of some archive: neither the recorded version nor the one before.
        ENGINE_LOGW(kTag, "resources in %s were not unpacked whole, back to the packaged version %s",
                    m_strRootPath.c_str(), __Config().resVersion);
        // Everything that unpack wrote goes, wherever in the folder it lies, and then the marker.
        AssetsManager::undoUnpack(m_strRootPath);
        // The undo covers only names listed in the marker. Resources from earlier updates go too,
        // because the version falls back to the packaged one and they would no longer match it.
        deleteOldRes();
        m_strCurVersion = __Config().resVersion;
        // The key is read again just below; without this write the version recorded before the
        // broken unpack would come back.
        writeKey(kKeyVersion, m_strCurVersion);
        ::unlink((m_strRootPath + AssetsManager::kUnpackMarker).c_str());
    }
    m_strCurVersion = readKey(kKeyVersion);
    if (m_strCurVersion.empty()) {
        m_strCurVersion = __Config().resVersion;
        writeKey(kKeyVersion, m_strCurVersion);
    }
    ENGINE_LOGD(kTag, "curVersion is %s", m_strCurVersion.c_str());
    return m_strCurVersion;
}

void CUpdateState::saveNewVersion() {
    if (m_strServerVersion.empty() || m_strServerVersion == m_strCurVersion) return;
    writeKey(kKeyVersion, m_strServerVersion);
    ENGINE_LOGD(kTag, "save resversion = %s", m_strServerVersion.c_str());
    m_strCurVersion = m_strServerVersion;
    m_bVersionSaved = true;
}

std::string CUpdateState::getApkVersion() {
    m_strCurApkVersion = __Config().apkVersion;
    ENGINE_LOGD(kTag, "curApkVersion is___________________________________________ %s",
                m_strCurApkVersion.c_str());
    return m_strCurApkVersion;
}

void CUpdateState::checkApkVerForClient() {
    const std::string stored = readKey(kKeyApkVersion);
    const std::string current = getApkVersion();
    // With "1.2.0" stored, a current "1.3.0" goes on to the reset, while "1.2.0" or "1.1.9"
    // returns here and leaves the stored version and the resources as they are.
    if (!stored.empty() && !compareVersion2(current, stored)) return;
    writeKey(kKeyApkVersion, current);
    m_strCurVersion = __Config().resVersion;
    writeKey(kKeyVersion, m_strCurVersion);
    ENGINE_LOGI(kTag, "call deleteOldRes! >>>>>>>>> apk_ver_client:%s,apk_ver_cur:%s", stored.c_str(),
                current.c_str());
    deleteOldRes();
}

void CUpdateState::deleteOldRes() {
    const std::string folder = engine::FileUtils::instance().getWritablePath() + kAssetsFolder;
    // is_dir gives 0 only for a real folder, so a missing path, a plain file or a symlink of that
    // name is skipped without an error.
    if (AssetsManager::is_dir(folder.c_str()) == 0 && AssetsManager::delete_dir(folder.c_str()) != 0) {
        ENGINE_LOGE(kTag, "can not delete the old resources in %s", folder.c_str());
    }
}

std::string CUpdateState::getStrLen() {
    // Bytes on disk count only if they came from the same URL; continuing another archive's
    // partial file would join two different archives.
    if (getDonwnedFileName() != m_packageUrl) return "0-";
    const std::string path = __ArchivePath();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ENGINE_LOGD(kTag, "can't open file in CLoginWnd::getStrLen.____________________ %s", path.c_str());
        return "0-";
    }
    char range[32];
    // The size on disk is the resume offset: a partial archive of 1048576 bytes gives "1048576-".
    std::snprintf(range, sizeof range, "%lld-", static_cast<long long>(st.st_size));
    ENGINE_LOGD(kTag, "-----------------------KEY_OF_DOWNLOADED_LEN is %s------------", range);
    return range;
}

// Changes only the loaded document; callers set their attribute on the returned element and then
// save. A missing root, or one not named "message", starts a new document, which discards whatever
// was loaded.
TiXmlElement* CUpdateState::__ReplaceRecord(int id) {
    TiXmlElement* root = m_stateFile.GetRootNode();
    if (!root || std::strcmp(root->Value(), "message") != 0) {
        m_stateFile.createDoc();
        root = m_stateFile.addChildNode("message");
    }
    // The other record stays: the local archive's generation must survive a download and the
    // download's URL a local unpack. Records are matched as the lookups match them.
    double previous = 0;
    for (TiXmlElement* child = root->FirstChildElement(); child;) {
        // Taken before the removal, since RemoveChild deletes the node and its sibling link with
        // it.
        TiXmlElement* next = child->NextSiblingElement();
        child->QueryDoubleAttribute("id", &previous);
        if (previous == id) root->RemoveChild(child);
        child = next;
    }
    TiXmlElement* user = m_stateFile.addChildNode(root, "user");
    user->SetAttribute("id", id);
    return user;
}

void CUpdateState::saveDonwnedFileName(const std::string& url) {
    TiXmlElement* user = __ReplaceRecord(1);
    user->SetAttribute("name", url.c_str());
    __SaveStateFile();
}

std::string CUpdateState::getDonwnedFileName() {
    if (!m_stateFile.GetRootNode()) return std::string();
    TiXmlElement* record = m_stateFile.GetNodeByProp("id", 1.0);
    const char* name = record ? record->Attribute("name") : nullptr;
    return name ? std::string(name) : std::string();
}

void CUpdateState::saveZipState() {
    // Generations 0 and 1 are not recorded, so an earlier record stays untouched.
    if (m_iNewZip < 2) return;
    TiXmlElement* user = __ReplaceRecord(2);
    user->SetAttribute("state", m_iNewZip);
    __SaveStateFile();
}

int32_t CUpdateState::getSaveZipState() {
    if (!m_stateFile.GetRootNode()) return 0;
    TiXmlElement* record = m_stateFile.GetNodeByProp("id", 2.0);
    const char* state = record ? record->Attribute("state") : nullptr;
    // partValue keeps the number within int range, so the narrowing cast cannot change it.
    return state ? static_cast<int32_t>(partValue(state)) : 0;
}

void CUpdateState::setUncompressTag(const std::string& text) {
    writeKey(kKeyUncompress, text);
}

bool CUpdateState::getUncompressTag() {
    // Opened only to learn whether the archive can be read; nothing is read from it.
    FILE* file = std::fopen(__ArchivePath().c_str(), "rb");
    if (!file) {
        ENGINE_LOGD(kTag, "uncompress open error");
        m_bResumeUnpack = true;
        return true;
    }
    std::fclose(file);
    m_bResumeUnpack = readKey(kKeyUncompress) != "start";
    return m_bResumeUnpack;
}

void CUpdateState::deleteVersion() {
    // An empty value counts as no version, so the next getVersion() stores and returns the
    // packaged one. Until then m_strCurVersion keeps its old value.
    writeKey(kKeyVersion, "");
}

void CUpdateState::saveApkDown(const std::string& text) {
    m_strApkDownState = text;
    writeKey(kKeyApkDown, text);
}

std::string CUpdateState::getApkDown() {
    const std::string stored = readKey(kKeyApkDown);
    // With nothing stored, the member keeps its value, initially "uncomplete".
    if (!stored.empty()) m_strApkDownState = stored;
    return m_strApkDownState;
}

bool CUpdateState::compareVersion2(const std::string& a, const std::string& b) {
    const std::vector<std::string> first = splitDots(a);
    const std::vector<std::string> second = splitDots(b);
    for (size_t i = 0; i < second.size(); ++i) {
        const long x = i < first.size() ? partValue(first[i]) : 0;
        const long y = partValue(second[i]);
        // The first differing part decides, as numbers and not as text: "1.10" is newer than "1.9"
        // because 10 > 9. Comparing "2" with "2.0.1" reads the missing parts as 0 and gives false
        // at 0 against 1.
        if (x != y) return x > y;
    }
    ENGINE_LOGD(kTag, "there is no new Resversion");
    return false;
}
