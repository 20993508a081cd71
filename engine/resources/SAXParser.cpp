// SAX-style callbacks over a TinyXML document: the whole document is parsed (and its nesting
// checked) before the first callback, so malformed input produces no partial callbacks.
#include "engine/resources/SAXParser.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {
namespace {
const char* const kTag = "SAXParser";

// Rough nesting depth of the markup, so absurdly deep documents are refused before TinyXML's
// recursive parser sees them. Counts element opens and closes, skipping comments, declarations and
// CDATA; attribute values cannot hold '<' in well-formed XML.
int markupDepth(const char* data, size_t size) {
    int depth = 0, deepest = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '<') continue;
        if (i + 1 >= size) break;
        const char next = data[i + 1];
        if (next == '!' || next == '?') {
            const char* end = nullptr;
            if (size - i >= 4 && data[i + 2] == '-' && data[i + 3] == '-') {
                const std::string s(data + i, size - i);
                size_t e = s.find("-->");
                end = e == std::string::npos ? nullptr : data + i + e;
            }
            if (end) i = static_cast<size_t>(end - data);
            continue;
        }
        if (next == '/') {
            --depth;
            continue;
        }
        ++depth;
        deepest = std::max(deepest, depth);
        // A self-closing tag: find its end.
        size_t j = i + 1;
        char quote = 0;
        for (; j < size; ++j) {
            if (quote) {
                if (data[j] == quote) quote = 0;
            } else if (data[j] == '"' || data[j] == '\'') {
                quote = data[j];
            } else if (data[j] == '>') {
                break;
            }
        }
        if (j < size && data[j - 1] == '/') --depth;
        i = j;
    }
    return deepest;
}

void walk(const TiXmlNode* node, SAXDelegate* delegate) {
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        switch (child->Type()) {
            case TiXmlNode::TINYXML_ELEMENT: {
                const TiXmlElement* element = child->ToElement();
                std::vector<const char*> attrs;
                for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
                    attrs.push_back(a->Name());
                    attrs.push_back(a->Value());
                }
                attrs.push_back(nullptr);
                delegate->startElement(element->Value(), attrs.data());
                walk(child, delegate);
                delegate->endElement(element->Value());
                break;
            }
            case TiXmlNode::TINYXML_TEXT: {
                const char* text = child->Value();
                delegate->textHandler(text, static_cast<int>(std::string(text).size()));
                break;
            }
            default:
                break;  // comments, declarations, unknown markup
        }
    }
}
}  // namespace

bool SAXParser::parse(const char* fileFullPath) {
    if (!fileFullPath) {
        ENGINE_LOGE(kTag, "parse: null file name");
        return false;
    }
    std::vector<uint8_t> data;
    if (!FileUtils::instance().getFileData(fileFullPath, &data)) {
        ENGINE_LOGE(kTag, "parse: cannot read \"%s\"", fileFullPath);
        return false;
    }
    return parseBuffer(reinterpret_cast<const char*>(data.data()), data.size());
}

bool SAXParser::parseBuffer(const char* data, size_t size) {
    if (!data || size == 0) {
        ENGINE_LOGE(kTag, "parseBuffer: empty document");
        return false;
    }
    if (std::string(data, size).find('\0') != std::string::npos) {
        ENGINE_LOGE(kTag, "parseBuffer: document holds a NUL byte, refused");
        return false;
    }
    if (markupDepth(data, size) > kMaxDepth) {
        ENGINE_LOGE(kTag, "parseBuffer: elements nested deeper than %d, refused", kMaxDepth);
        return false;
    }
    const std::string text(data, size);
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        ENGINE_LOGE(kTag, "parseBuffer: malformed XML at line %d column %d: %s", document.ErrorRow(),
                    document.ErrorCol(), document.ErrorDesc());
        return false;
    }
    if (!document.RootElement()) {
        ENGINE_LOGE(kTag, "parseBuffer: no root element");
        return false;
    }
    if (m_delegate) walk(&document, m_delegate);
    return true;
}

}  // namespace engine
