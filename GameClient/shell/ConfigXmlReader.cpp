// TinyXML reading of the configuration files; the bytes come through the engine's file utilities
// so that the same search paths apply as for every resource.
#include "GameClient/shell/ConfigXmlReader.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/XmlText.h"

namespace {
const char* const kTag = "config";
}

ConfigXmlReader::ConfigXmlReader() = default;
ConfigXmlReader::~ConfigXmlReader() = default;

bool ConfigXmlReader::LoadXmlFile(const std::string& name) {
    UnLoad();
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string path = files.fullPathForFilename(name);
    std::vector<uint8_t> bytes;
    if (!files.getFileData(path, &bytes)) {
        ENGINE_LOGW(kTag, "cannot read %s", name.c_str());
        return false;
    }
    auto document = std::make_unique<TiXmlDocument>();
    std::string whyNot;
    if (!engine::parseXmlText(*document, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                              TIXML_ENCODING_UTF8, &whyNot)) {
        ENGINE_LOGW(kTag, "%s is not valid XML: %s", path.c_str(), whyNot.c_str());
        return false;
    }
    m_pDocument = std::move(document);
    return true;
}

const char* ConfigXmlReader::GetNodeTextByName(const char* key) {
    TiXmlElement* root = m_pDocument ? m_pDocument->RootElement() : nullptr;
    if (!root) {
        ENGINE_LOGW(kTag, "read root node error");
        return nullptr;
    }
    if (!key) return nullptr;
    TiXmlElement* child = root->FirstChildElement(key);
    if (!child) return nullptr;
    const char* text = child->GetText();
    return text && *text ? text : nullptr;
}

void ConfigXmlReader::UnLoad() {
    m_pDocument.reset();
}

int32_t ConfigXmlReader::toInt(const char* text) {
    if (!text) return 0;
    // strtoll saturates instead of overflowing; the wrap to 32 bits matches a 32-bit atoi.
    long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}
