// CXmlParser: one TinyXML document and its lookups. Files are read whole through the file utilities
// (so search paths and the writable folder apply) and parsed from memory.
#include "GameClient/ui/CXmlParser.h"

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/XmlText.h"

namespace {
const char* const kTag = "ui";

TiXmlEncoding toEncoding(int encoding) {
    switch (encoding) {
        case TIXML_ENCODING_UTF8:
            return TIXML_ENCODING_UTF8;
        case TIXML_ENCODING_LEGACY:
            return TIXML_ENCODING_LEGACY;
        default:
            return TIXML_ENCODING_UNKNOWN;
    }
}
}  // namespace

CXmlParser::CXmlParser() = default;

CXmlParser::~CXmlParser() {
    delete m_pDocument;
}

int CXmlParser::NestingDepth(const char* text) {
    return text ? engine::xmlMarkupDepth(text, std::strlen(text)) : 0;
}

int CXmlParser::InvalidUtf8Line(const char* text) {
    if (!text) return 0;
    int line = 1;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        if (*p == '\n') ++line;
        // The same character lengths the parser steps by; each continuation byte must be there.
        int length = TiXmlBase::utf8ByteTable[*p];
        if (*p >= 0x80 && (length < 2 || *p < 0xC2)) return line;
        for (int k = 1; k < length; ++k)
            if ((p[k] & 0xC0) != 0x80) return line;
        p += length < 1 ? 1 : length;
    }
    return 0;
}

bool CXmlParser::ParseDocument(TiXmlDocument* document, const char* text, int encoding, int* line,
                               std::string* error) {
    if (NestingDepth(text) > kMaxNestingDepth) {
        *line = 0;
        *error = "elements nested deeper than " + std::to_string(kMaxNestingDepth);
        return false;
    }
    TiXmlEncoding parseAs = toEncoding(encoding);
    // TinyXML steps over UTF-8 characters by their lead byte, so a broken sequence would make it
    // read past the end of the text. Broken UTF-8 is refused when UTF-8 is asked for; a text of
    // unknown encoding is then read byte by byte.
    if (parseAs != TIXML_ENCODING_LEGACY) {
        if (const int bad = InvalidUtf8Line(text)) {
            if (parseAs == TIXML_ENCODING_UTF8) {
                *line = bad;
                *error = "not valid UTF-8";
                return false;
            }
            parseAs = TIXML_ENCODING_LEGACY;
        }
    }
    document->Parse(text, nullptr, parseAs);
    if (document->Error()) {
        *line = document->ErrorRow();
        *error = document->ErrorDesc();
        return false;
    }
    return true;
}

bool CXmlParser::__ParseInto(const char* text, int encoding, const std::string& fileName) {
    auto* document = new TiXmlDocument();
    int line = 0;
    std::string error;
    if (!ParseDocument(document, text, encoding, &line, &error)) {
        engine::logPrint(engine::LogPriority::Error, kTag, "%s:%d: %s", fileName.c_str(), line,
                         error.c_str());
        delete document;
        return false;
    }
    // The document remembers where it came from, so later problems can name the file.
    document->SetValue(fileName);
    m_pDocument = document;
    return true;
}

bool CXmlParser::LoadXmlFile(const char* name, int encoding) {
    if (m_pDocument) return true;
    if (!name || !*name) return false;
    engine::FileUtils& files = engine::FileUtils::instance();
    std::string path = files.fullPathForFilename(name);
    std::vector<uint8_t> data;
    // A missing or unreadable file is the caller's to report (a missing layout file is silent).
    engine::LoadResult result;
    if (!files.getFileData(path, &data, &result)) return false;
    data.push_back(0);
    return __ParseInto(reinterpret_cast<const char*>(data.data()), encoding, path);
}

bool CXmlParser::Parse(const char* text, int encoding) {
    if (m_pDocument) return true;
    if (!text) return false;
    return __ParseInto(text, encoding, "(text)");
}

bool CXmlParser::UnLoad() {
    if (!m_pDocument) return false;
    delete m_pDocument;
    m_pDocument = nullptr;
    return true;
}

void CXmlParser::SaveFile(const char* name) {
    if (!m_pDocument || !name || !*name) return;
    std::string path = engine::FileUtils::instance().fullPathForFilename(name);
    if (!m_pDocument->SaveFile(path.c_str()))
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot write %s", path.c_str());
}

TiXmlElement* CXmlParser::GetRootNode() {
    return m_pDocument ? m_pDocument->FirstChildElement() : nullptr;
}

TiXmlElement* CXmlParser::__Root() {
    TiXmlElement* root = GetRootNode();
    if (!root) engine::logPrint(engine::LogPriority::Error, kTag, "read root node error");
    return root;
}

TiXmlElement* CXmlParser::GetNodeByProp(const char* attr, const char* value) {
    if (!attr || !value) return nullptr;
    TiXmlElement* root = __Root();
    if (!root) return nullptr;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* v = e->Attribute(attr);
        if (v && std::strcmp(v, value) == 0) return e;
    }
    return nullptr;
}

TiXmlElement* CXmlParser::GetNodeByProp(const char* attr, double value) {
    if (!attr) return nullptr;
    TiXmlElement* root = __Root();
    if (!root) return nullptr;
    // One number for the whole walk: an element without the attribute is compared with the
    // number read last.
    double read = 0;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        e->Attribute(attr, &read);
        if (read == value) return e;
    }
    return nullptr;
}

const char* CXmlParser::GetNodeTextByName(const char* name) {
    if (!name) return nullptr;
    TiXmlElement* root = __Root();
    if (!root) return nullptr;
    TiXmlElement* e = root->FirstChildElement(name);
    return e ? e->GetText() : nullptr;
}

std::string CXmlParser::getNodeText(const std::string& name) {
    if (name.empty()) return std::string();
    const char* text = GetNodeTextByName(name.c_str());
    return text ? std::string(text) : std::string();
}

void CXmlParser::createDoc() {
    delete m_pDocument;
    m_pDocument = new TiXmlDocument();
}

namespace {
// A node may join a tree only when it is free and would not become its own ancestor.
bool canLink(const TiXmlNode* parent, const TiXmlNode* node) {
    if (!node || node->Type() == TiXmlNode::TINYXML_DOCUMENT || node->Parent()) return false;
    for (const TiXmlNode* p = parent; p; p = p->Parent())
        if (p == node) return false;
    return true;
}
}  // namespace

void CXmlParser::addChild(TiXmlNode* node) {
    if (!m_pDocument || !canLink(m_pDocument, node)) return;
    m_pDocument->LinkEndChild(node);
}

void CXmlParser::addChild(TiXmlNode* parent, TiXmlNode* node) {
    if (!m_pDocument || !parent || !canLink(parent, node)) return;
    parent->LinkEndChild(node);
}

TiXmlElement* CXmlParser::addChildNode(const std::string& name) {
    if (!m_pDocument) return nullptr;
    auto* element = new TiXmlElement(name);
    m_pDocument->LinkEndChild(element);
    return element;
}

TiXmlElement* CXmlParser::addChildNode(TiXmlElement* parent, const std::string& name) {
    if (!m_pDocument || !parent) return nullptr;
    auto* element = new TiXmlElement(name);
    parent->LinkEndChild(element);
    return element;
}
