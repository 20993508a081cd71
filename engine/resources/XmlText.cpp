// XML text checked before TinyXML sees it, so hostile input cannot walk it off its buffer.
#include "engine/resources/XmlText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {
// The position just past the first `end` at or after p, or the end of the text.
const char* skipPast(const char* p, const char* last, const char* end) {
    size_t n = std::strlen(end);
    const char* found = std::search(p, last, end, end + n);
    return found == last ? last : found + n;
}
bool startsWith(const char* p, const char* last, const char* prefix) {
    size_t n = std::strlen(prefix);
    return static_cast<size_t>(last - p) >= n && std::memcmp(p, prefix, n) == 0;
}
}  // namespace

int xmlMarkupDepth(const char* data, size_t size) {
    if (!data) return 0;
    int depth = 0, deepest = 0;
    const char* p = data;
    const char* last = data + size;
    while (p < last) {
        if (*p != '<') {
            ++p;
            continue;
        }
        if (startsWith(p, last, "<!--")) {
            p = skipPast(p, last, "-->");
        } else if (startsWith(p, last, "<![CDATA[")) {
            p = skipPast(p, last, "]]>");
        } else if (p + 1 < last && (p[1] == '?' || p[1] == '!')) {
            p = skipPast(p, last, ">");
        } else if (p + 1 < last && p[1] == '/') {
            if (depth > 0) --depth;
            p = skipPast(p, last, ">");
        } else {
            // A start tag: its end lies outside quoted values; "/>" closes it at once.
            ++p;
            char quote = 0;
            bool selfClosing = false;
            for (; p < last; ++p) {
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '>') {
                    selfClosing = p[-1] == '/';
                    ++p;
                    break;
                }
            }
            // A self-closing element is one level deeper too, only for itself.
            deepest = std::max(deepest, depth + 1);
            if (!selfClosing) ++depth;
        }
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
