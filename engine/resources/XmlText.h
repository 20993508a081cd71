// Safe parsing of XML text with TinyXML. TinyXML has two faults on hostile input: it steps over
// the terminating NUL when the text ends inside a multi-byte UTF-8 sequence (reading past the
// buffer), and its recursive descent overflows the stack on absurdly deep nesting. Every parse of
// outside XML (configuration, layouts, sprite sheets, user defaults, markup) goes through here.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

namespace engine {

// Deepest element nesting accepted.
constexpr int kMaxXmlDepth = 256;

// Parses `size` bytes of XML into `document` (which is cleared first). Refuses text holding a NUL
// byte, text nested deeper than kMaxXmlDepth and malformed XML: false, with the reason (including
// TinyXML's line for syntax errors) in *whyNot when given.
bool parseXmlText(TiXmlDocument& document, const char* data, size_t size, TiXmlEncoding encoding,
                  std::string* whyNot);

// An upper estimate of the markup's element nesting depth (comments, CDATA, declarations and
// quoted attribute values skipped).
int xmlMarkupDepth(const char* data, size_t size);

}  // namespace engine
