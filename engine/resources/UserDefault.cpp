// The user-default store: values as text in <entry key=".." value=".."/> elements (attributes keep
// any characters exactly), written whole through a temporary file and a rename.
#include "engine/resources/UserDefault.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/XmlText.h"

namespace engine {
namespace {
// Keeps a map of text values in memory and mirrors it to one XML file. The typed getters read text
// through getStringForKey(), which loads the file on first use, and convert it; the typed setters
// turn a value into text and pass it to setValue(), which updates the map and rewrites the whole
// file. No type is stored, so what a setter writes must stay readable by the matching getter.
const char* const kTag = "resources";
const char* const kFileName = "UserDefault.xml";
const char* const kRootName = "userDefaultRoot";

bool validKey(const char* key) {
    if (key && *key) return true;
    ENGINE_LOGE(kTag, "null or empty key refused");
    return false;
}
}  // namespace

UserDefault& UserDefault::instance() {
    // Allocated once and not deleted, so its destructor does not run at exit, whatever the order
    // in which other static objects go.
    static UserDefault* store = new UserDefault();
    return *store;
}

std::string UserDefault::getFilePath() const {
    return FileUtils::instance().getWritablePath() + kFileName;
}

void UserDefault::ensureLoaded() {
    if (!m_loaded) load();
}

void UserDefault::load() {
    // Set before anything can fail, so a missing or malformed file is tried once and not again by
    // every getter; reset() clears the flag to force a new read.
    m_loaded = true;
    m_values.clear();
    const std::string path = getFilePath();
    FileUtils& files = FileUtils::instance();
    if (!files.isFileExist(path)) return;
    std::vector<uint8_t> data;
    if (!files.getFileData(path, &data)) return;
    TiXmlDocument document;
    std::string whyNot;
    bool parsed = parseXmlText(document, reinterpret_cast<const char*>(data.data()), data.size(),
                               TIXML_ENCODING_UTF8, &whyNot);
    const TiXmlElement* root = document.RootElement();
    if (!parsed || !root || std::string(root->Value()) != kRootName) {
        ENGINE_LOGE(kTag, "\"%s\" is malformed; starting with no values", path.c_str());
        return;
    }
    for (const TiXmlElement* e = root->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        if (!key || !*key || !value) {
            ENGINE_LOGW(kTag, "\"%s\": entry without key or value skipped", path.c_str());
            continue;
        }
        m_values[key] = value;
    }
}

void UserDefault::reset() {
    m_loaded = false;
    m_values.clear();
    load();
}

bool UserDefault::flush() {
    // Without this, a flush before the first read would replace the stored file with an empty one.
    ensureLoaded();
    TiXmlDocument document;
    // Linked nodes belong to the document, which deletes them with the tree, so nothing is deleted
    // here.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    TiXmlElement* root = new TiXmlElement(kRootName);
    document.LinkEndChild(root);
    for (const auto& kv : m_values) {
        TiXmlElement* entry = new TiXmlElement("entry");
        entry->SetAttribute("key", kv.first.c_str());
        entry->SetAttribute("value", kv.second.c_str());
        root->LinkEndChild(entry);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    const std::string path = getFilePath();
    if (!FileUtils::instance().writeDataToFile(path, printer.CStr(), printer.Size())) {
        ENGINE_LOGE(kTag, "cannot write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

void UserDefault::setValue(const char* key, const std::string& value) {
    if (!validKey(key)) return;
    // Loading must come before the assignment: otherwise flush() would trigger load(), whose
    // clear() drops the new value.
    ensureLoaded();
    m_values[key] = value;
    flush();
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    if (!key) return defaultValue;
    ensureLoaded();
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    const std::string text = getStringForKey(key, "");
    if (text.empty()) return defaultValue;
    // strtol sets errno on overflow but does not clear it on success, so an old error must be
    // wiped first. "12px" leaves end at 'p' and gives the default; 3000000000 fits a 64-bit long
    // but fails the INT32_MAX check.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return defaultValue;
    return static_cast<int>(v);
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    const std::string text = getStringForKey(key, "");
    if (text == "true") return true;
    if (text == "false") return false;
    return defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    const std::string text = getStringForKey(key, "");
    if (text.empty()) return defaultValue;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0') return defaultValue;
    return v;
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    setValue(key, value);
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    setValue(key, std::to_string(value));
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    setValue(key, value ? "true" : "false");
}

void UserDefault::setFloatForKey(const char* key, float value) {
    // Nine significant digits are enough to get the same float back: 0.1f is written as
    // 0.100000001.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
    setValue(key, buffer);
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    // A double needs seventeen digits for the same; with sign, point and exponent that is at most
    // 24 characters.
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%.17g", value);
    setValue(key, buffer);
}

}  // namespace engine
