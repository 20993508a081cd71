// A SAX-style XML reader on top of TinyXML: the document is parsed and checked first, then the
// delegate gets start-element (with attributes), text and end-element callbacks in document order.
// Comments and declarations are skipped. Malformed input gets a log line and false, and no callback.
#pragma once

#include <cstddef>

namespace engine {

class SAXDelegate {
public:
    virtual ~SAXDelegate() {}
    // attrs: name, value, name, value, ..., null.
    virtual void startElement(const char* name, const char** attrs) = 0;
    virtual void endElement(const char* name) = 0;
    // Text content (entities decoded), `len` bytes, white space as written.
    virtual void textHandler(const char* text, int len) = 0;
};

class SAXParser {
public:
    // Deepest element nesting accepted (deeper documents are refused).
    static constexpr int kMaxDepth = 256;

    // Chooses the document encoding; only "UTF-8" (any case) is supported. False for any other.
    bool init(const char* encoding);
    void setDelegator(SAXDelegate* delegate) { m_delegate = delegate; }
    // Parses a file (resolved through the file utilities' search paths).
    bool parse(const char* fileFullPath);
    // Parses `size` bytes of UTF-8 XML.
    bool parseBuffer(const char* data, size_t size);

private:
    SAXDelegate* m_delegate = nullptr;
};

}  // namespace engine
