#include "engine/resources/XmlText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

int xmlMarkupDepth(const char* data, size_t size) {
    int depth = 0, deepest = 0;
    const char* end = data + size;
    for (const char* p = data; p < end; ++p) {
        if (*p != '<') continue;
        if (p + 1 >= end) break;
        const char next = p[1];
        if (next == '!' || next == '?') {
            // Comments may hold '<' and '>'; skip to their close in one linear search.
            static const char close[] = "-->";
            if (end - p >= 4 && p[2] == '-' && p[3] == '-') {
                const char* c = std::search(p + 4, end, close, close + 3);
                if (c == end) break;
                p = c + 2;
            }
            continue;
        }
        if (next == '/') {
            --depth;
            continue;
        }
        deepest = std::max(deepest, ++depth);
        const char* q = p + 1;
        char quote = 0;
        for (; q < end; ++q) {
            if (quote) {
                if (*q == quote) quote = 0;
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            } else if (*q == '>') {
                break;
            }
        }
        if (q < end && q[-1] == '/') --depth;  // self-closing
        p = q;
    }
    return deepest;
}

bool parseXmlText(TiXmlDocument& document, const char* data, size_t size, TiXmlEncoding encoding,
                  std::string* whyNot) {
    document.Clear();
    document.ClearError();
    auto refuse = [whyNot](const std::string& why) {
        if (whyNot) *whyNot = why;
        return false;
    };
    if (!data || size == 0) return refuse("empty document");
    if (std::memchr(data, 0, size)) return refuse("NUL byte in the document");
    if (xmlMarkupDepth(data, size) > kMaxXmlDepth) {
        return refuse("elements nested deeper than " + std::to_string(kMaxXmlDepth));
    }
    // A few NULs after the text keep TinyXML inside the buffer when it steps over the first one.
    std::vector<char> text(size + 16, '\0');
    std::memcpy(text.data(), data, size);
    document.Parse(text.data(), nullptr, encoding);
    if (document.Error()) {
        return refuse(std::string(document.ErrorDesc()) + " at line " + std::to_string(document.ErrorRow()));
    }
    return true;
}

}  // namespace engine
