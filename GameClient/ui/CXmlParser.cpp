// CXmlParser: one TinyXML document and its lookups. Files are read whole through the file utilities
// (so search paths and the writable folder apply) and parsed from memory.
#include "GameClient/ui/CXmlParser.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ScriptObjects.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/XmlText.h"
#include "engine/text/Utf8.h"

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
// The line (from 1) of byte `offset` of `text`.
int lineAt(const char* text, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && text[i]; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// The length of the shortest start of `text` nested deeper than the limit (its last tag is the
// first too deep one). The depth of a start never falls as it grows: a binary search finds it.
size_t firstTooDeep(const char* text) {
    size_t low = 0, high = std::strlen(text);
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (engine::xmlMarkupDepth(text, middle) > CXmlParser::kMaxNestingDepth)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

bool hasMarkup(const char* text) {
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text))) return true;
    return false;
}
}  // namespace

CXmlParser::CXmlParser() = default;

CXmlParser::~CXmlParser() {
    __FreeDocument();
}

void CXmlParser::ForgetScriptNodes(TiXmlNode* root) {
    if (!root || !engine::hasScriptObjects()) return;
    // Iterative pre-order walk: documents may be deep.
    for (TiXmlNode* node = root; node;) {
        engine::forgetScriptObject(node);
        if (node->FirstChild()) {
            node = node->FirstChild();
            continue;
        }
        while (node != root && !node->NextSibling()) node = node->Parent();
        node = node == root ? nullptr : node->NextSibling();
    }
}

void CXmlParser::__FreeDocument() {
    ForgetScriptNodes(m_pDocument);
    delete m_pDocument;
    m_pDocument = nullptr;
}

int CXmlParser::NestingDepth(const char* text) {
    return text ? engine::xmlMarkupDepth(text, std::strlen(text)) : 0;
}

int CXmlParser::InvalidUtf8Line(const char* text) {
    if (!text) return 0;
    int line = 1;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + std::strlen(text);
    while (p < end) {
        // Eight ASCII bytes at a time (layouts are mostly ASCII); only their line ends are counted.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ull) break;
            // Bytes below 0x80: adding 0x7F sets a byte's top bit exactly when it is not '\n'.
            const uint64_t notNewline = (word ^ 0x0A0A0A0A0A0A0A0Aull) + 0x7F7F7F7F7F7F7F7Full;
            if (const uint64_t newlines = ~notNewline & 0x8080808080808080ull)
                line += __builtin_popcountll(newlines);
            p += 8;
        }
        if (p >= end) break;
        if (*p == '\n') ++line;
        // For every lead byte it accepts, the parser steps by these lengths too; each continuation
        // byte must be there (the terminating NUL is none).
        const size_t length = engine::utf8SequenceLength(*p);
        if (length == 0) return line;
        for (size_t k = 1; k < length; ++k)
            if (!engine::isUtf8Continuation(p[k])) return line;
        p += length;
    }
    return 0;
}

bool CXmlParser::ParseDocument(TiXmlDocument* document, const char* text, int encoding, int* line,
                               std::string* error) {
    if (NestingDepth(text) > kMaxNestingDepth) {
        *line = lineAt(text, firstTooDeep(text));
        *error = "elements nested deeper than " + std::to_string(kMaxNestingDepth);
        return false;
    }
    TiXmlEncoding parseAs = toEncoding(encoding);
    *line = 0;
    error->clear();
    // TinyXML steps over UTF-8 characters by their lead byte, so a broken sequence would make it
    // read past the end of the text. Such a text is read byte by byte instead (as legacy bytes),
    // with its first broken line reported: one bad caption must not make a whole file unusable.
    if (parseAs != TIXML_ENCODING_LEGACY) {
        if (const int bad = InvalidUtf8Line(text)) {
            *line = bad;
            *error = "not valid UTF-8, read as legacy bytes";
            parseAs = TIXML_ENCODING_LEGACY;
        }
    }
    document->Parse(text, nullptr, parseAs);
    if (document->Error()) {
        *line = document->ErrorRow();
        *error = document->ErrorDesc();
        // TinyXML gives no row when a construct ran to the end of the text (an unclosed comment):
        // that is where it stopped.
        if (*line == 0 && hasMarkup(text)) {
            size_t end = std::strlen(text);
            while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
            *line = lineAt(text, end);
            *error += " (at the end of the file)";
        }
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
        // What was read before the error stays usable (one broken screen must not take the
        // others with it); a text of which no element could be read gives no document.
        if (!document->RootElement()) {
            delete document;
            return false;
        }
    } else if (!error.empty()) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "%s:%d: %s", fileName.c_str(), line, error.c_str());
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
    __FreeDocument();
    return true;
}

void CXmlParser::SaveFile(const char* name) {
    if (!m_pDocument || !name || !*name) return;
    std::string path = engine::FileUtils::instance().fullPathForFilename(name);
    if (!m_pDocument->SaveFile(path.c_str()))
        engine::logPrint(engine::LogPriority::Error, kTag, "cannot write %s", path.c_str());
}

bool CXmlParser::IsComplete(const TiXmlNode* node) const {
    if (!m_pDocument || !node || !m_pDocument->Error()) return true;
    // Parsing runs in document order, so the nodes still open when it stopped are the chain of
    // last children from the document down; every other node was closed before the error.
    for (const TiXmlNode* open = m_pDocument->LastChild(); open; open = open->LastChild())
        if (open == node) return false;
    return true;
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
    __FreeDocument();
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
