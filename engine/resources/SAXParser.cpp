// SAX-style callbacks over a TinyXML document: the whole document is parsed (and its nesting
// checked) before the first callback, so malformed input produces no partial callbacks.
#include "engine/resources/SAXParser.h"

#include <strings.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/XmlText.h"

namespace engine {
namespace {
// Replays a parsed XML document as start, text and end callbacks. parse loads a file through
// FileUtils and passes the bytes to parseBuffer, which builds the complete TinyXML tree before
// walk visits it depth first. The delegate has to be set beforehand, and the strings it receives
// belong to that tree, so it must copy whatever it keeps.
const char* const kTag = "resources";
static_assert(SAXParser::kMaxDepth == kMaxXmlDepth, "the SAX reader refuses what the XML parse refuses");

// Recurses once per element level; the depth limit applied during parsing keeps the stack use
// bounded.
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
                // The null ends the list: x="1" gives "x", "1", null, and an element without
                // attributes gets just the null, never a null array.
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

bool SAXParser::init(const char* encoding) {
    // The null test must come first, as strcasecmp() may not be given null. Nothing is stored,
    // since parseBuffer asks for UTF-8 in any case.
    if (encoding && strcasecmp(encoding, "UTF-8") == 0) return true;
    ENGINE_LOGE(kTag, "init: unsupported encoding \"%s\"", encoding ? encoding : "(null)");
    return false;
}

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
    // An empty file loads successfully and is then refused by parseBuffer's size check.
    return parseBuffer(reinterpret_cast<const char*>(data.data()), data.size());
}

bool SAXParser::parseBuffer(const char* data, size_t size) {
    if (!data || size == 0) {
        ENGINE_LOGE(kTag, "parseBuffer: empty document");
        return false;
    }
    TiXmlDocument document;
    std::string whyNot;
    // A SAX reader hands text over as written: TinyXML's (process-wide) white-space condensing
    // is off for this parse only.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    const bool parsed = parseXmlText(document, data, size, TIXML_ENCODING_UTF8, &whyNot);
    // Restored before the result is looked at, so a failed parse can't leave the process-wide
    // setting changed for other TinyXML users.
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    if (!parsed) {
        ENGINE_LOGE(kTag, "parseBuffer: malformed XML refused: %s", whyNot.c_str());
        return false;
    }
    if (!document.RootElement()) {
        ENGINE_LOGE(kTag, "parseBuffer: no root element");
        return false;
    }
    // Without a delegate the document is still checked, and true means it parsed.
    if (m_delegate) walk(&document, m_delegate);
    return true;
}

}  // namespace engine
