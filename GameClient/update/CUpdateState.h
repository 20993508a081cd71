// CUpdateState: what the update flow remembers across runs and the operations that read and write
// it. Two stores: the state file "quilRes.xml" in the root path (`user` records below `message`:
// the URL of the archive being downloaded, id 1, and the local-archive generation, id 2) and the
// user-default keys "current-version-code", "current-version-apk", "uncompress" and "apk-down".
// The update window owns one and drives it; the values it works with (current resource and
// application versions, server version, package URL, archive generation, flags) live here too.
//
// Crash safety: the state file is replaced through a temporary file and a rename, so a crash leaves
// the old or the new record, never half of one; the resume offset is the archive's size on disk;
// and resources whose unpack did not finish (the downloader's marker is still in the root path) are
// not taken for the recorded version: getVersion() drops them and falls back to the packaged ones.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/CXmlParser.h"

struct SGameParameter;

class CUpdateState {
public:
    static const char* const kStateFileName;  // "quilRes.xml"

    // `config` supplies resVersion and apkVersion (g_GlobalClient's record when null); not owned.
    explicit CUpdateState(const SGameParameter* config = nullptr);

    // The folder of the state file and the archive (ends with "/" as the writable path does).
    void setRootPath(const std::string& path) { m_strRootPath = path; }
    const std::string& getRootPath() const { return m_strRootPath; }
    // Reads root path + "quilRes.xml" into the loaded copy; a missing or unreadable file leaves
    // it empty. Called once when the update window starts.
    void loadStateFile();

    // Current resource version: the "current-version-code" value, or on the first run the
    // configuration's resVersion (then stored). Resources left half unpacked are deleted first and
    // the version falls back to resVersion.
    std::string getVersion();
    // Records the server version as the current resource version when it is set and differs.
    void saveNewVersion();
    // The configuration's apkVersion.
    std::string getApkVersion();
    // On the first run, or when the application is newer than the one the resources were
    // installed under: records the application version, resets the resource version to resVersion
    // and deletes the downloaded resources.
    void checkApkVerForClient();
    // Deletes the "assets" folder of the engine's writable path (a missing one is no error).
    void deleteOldRes();
    // "N-" when the recorded archive URL is the package URL and root path + "assets.zip" holds N
    // bytes; "0-" otherwise.
    std::string getStrLen();
    // Writes the download record of `url` (the local-archive record stays).
    void saveDonwnedFileName(const std::string& url);
    // The recorded archive URL; "" without a download record.
    std::string getDonwnedFileName();
    // Writes the local-archive record (the download record stays), when the generation is 2 or more.
    void saveZipState();
    // The recorded local-archive generation; 0 without one.
    int32_t getSaveZipState();
    void setUncompressTag(const std::string& text);
    // With root path + "assets.zip" present: whether the "uncompress" value is not "start" (also
    // kept as the resume-unpack flag); true when the archive is missing.
    bool getUncompressTag();
    void deleteVersion();
    void saveApkDown(const std::string& text);
    std::string getApkDown();

    // Version comparison: whether `a` is newer than `b`, part by part from the left over b's
    // parts (dot-separated decimal numbers; a part without digits, or a missing part of `a`, is 0).
    // Equal versions log "there is no new Resversion" and give false.
    static bool compareVersion2(const std::string& a, const std::string& b);
    // Whether `v` is newer than the current resource version.
    bool compareVersion(const std::string& v) { return compareVersion2(v, m_strCurVersion); }

    // The values the update window works with.
    std::string m_strCurVersion;                   // current resource version
    std::string m_strCurApkVersion;                // current application version
    std::string m_strApkDownState = "uncomplete";  // package-download state
    std::string m_strServerVersion;                // the version the server offers
    std::string m_packageUrl;                      // resource archive URL
    int32_t m_iNewZip = 0;                         // local-archive generation
    bool m_bVersionSaved = false;                  // set by saveNewVersion
    bool m_bResumeUnpack = true;                   // set by getUncompressTag

private:
    const SGameParameter& __Config() const;
    // The loaded copy's record `id`, emptied (made when missing; the other record kept).
    TiXmlElement* __ReplaceRecord(int id);
    // Writes the loaded copy to the state file (temporary file + rename).
    void __SaveStateFile();
    // The archive in the root path.
    std::string __ArchivePath() const;

    const SGameParameter* m_pConfig;
    std::string m_strRootPath;
    CXmlParser m_stateFile;
};
