// The XML property-list reader: elements to PlistValue trees, with a log line per fault.
#include "engine/resources/PlistReader.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/XmlText.h"

namespace engine {
namespace {
// Converts an XML property list into a PlistValue tree. parseFile reads the file into memory and
// hands it to parseBuffer, which has TinyXML parse the text, steps inside the <plist> wrapper and
// lets Converter walk the elements recursively. The first fault ends the walk: false passes up
// through every level, and the caller's value is assigned only after the whole tree has been
// converted.
const char* kTag = "resources";

// Opens the path directly, without the search paths, which is why parseFile needs a full path. An
// empty file counts as read and is refused later by parseBuffer.
bool readFile(const std::string& path, std::string* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string textOf(const TiXmlElement* e) {
    // GetText() gives null for an element without text, such as <string/>, which must become an
    // empty string.
    const char* t = e->GetText();
    return t ? std::string(t) : std::string();
}

bool parseNumber(const std::string& text, double* out) {
    std::istringstream in(text);
    // Keeps '.' as the decimal separator whatever the global locale is; under a comma locale "1.5"
    // could be read as 1.
    in.imbue(std::locale::classic());
    double d = 0;
    in >> d;
    // Empty or non-numeric text fails here, so <integer/> makes the whole list unreadable instead
    // of giving 0.
    if (in.fail()) return false;
    *out = d;
    return true;
}

class Converter {
public:
    explicit Converter(const std::string& name) : m_name(name) {}

    // Builds the value for one element in *out and calls itself for children with depth + 1. The
    // root has depth 0, so an element at depth 64 is still converted and one at 65 is refused,
    // which bounds the recursion. After a failure *out may hold a partly filled container.
    bool convert(const TiXmlElement* e, int depth, PlistValue* out) {
        if (depth > PlistReader::kMaxDepth) return fail("nesting deeper than 64", e);
        const std::string tag = e->ValueStr();
        if (tag == "dict") {
            *out = PlistValue::makeDict();
            const TiXmlElement* child = e->FirstChildElement();
            while (child) {
                if (child->ValueStr() != "key") return fail("dict entry without <key>", child);
                std::string key = textOf(child);
                // Keys and values are siblings, so each round consumes two elements. In
                // <key>a</key><key>b</key> the second <key> is taken as the value of the first and
                // refused as an unknown element.
                const TiXmlElement* valueElement = child->NextSiblingElement();
                if (!valueElement) return fail("<key> without a value", child);
                PlistValue value;
                if (!convert(valueElement, depth + 1, &value)) return false;
                // Repeated keys are all stored; PlistValue::find picks the last.
                out->insert(std::move(key), std::move(value));
                child = valueElement->NextSiblingElement();
            }
            return true;
        }
        if (tag == "array") {
            *out = PlistValue::makeArray();
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                PlistValue value;
                if (!convert(c, depth + 1, &value)) return false;
                out->append(std::move(value));
            }
            return true;
        }
        if (tag == "string")
            return (*out = PlistValue::makeString(PlistValue::Type::String, textOf(e))), true;
        if (tag == "date") return (*out = PlistValue::makeString(PlistValue::Type::Date, textOf(e))), true;
        if (tag == "data") return (*out = PlistValue::makeString(PlistValue::Type::Data, textOf(e))), true;
        if (tag == "true") return (*out = PlistValue::makeBoolean(true)), true;
        if (tag == "false") return (*out = PlistValue::makeBoolean(false)), true;
        if (tag == "integer" || tag == "real") {
            std::string text = textOf(e);
            double d = 0;
            // The text is stored along with the number, so asString() can return it as written.
            if (!parseNumber(text, &d)) return fail("not a number", e);
            *out = PlistValue::makeNumber(
                tag == "integer" ? PlistValue::Type::Integer : PlistValue::Type::Real, d, text);
            return true;
        }
        return fail("unknown element", e);
    }

    // Returns false so that callers can log and leave in one statement. Outer levels only pass the
    // false on, which keeps it to one log line per document.
    bool fail(const char* why, const TiXmlElement* e) {
        ENGINE_LOGE(kTag, "cannot read \"%s\": %s <%s> at line %d", m_name.c_str(), why, e->Value(),
                    e->Row());
        return false;
    }

private:
    // A reference, so the name must outlive the converter; parseBuffer's argument does.
    const std::string& m_name;
};
}  // namespace

bool PlistReader::parseBuffer(const char* data, size_t size, const std::string& nameForLog, PlistValue* out) {
    if (!out) return false;
    if (!data || size == 0) {
        ENGINE_LOGE(kTag, "cannot read \"%s\": empty", nameForLog.c_str());
        return false;
    }
    TiXmlDocument doc;
    std::string whyNot;
    if (!parseXmlText(doc, data, size, TIXML_ENCODING_UTF8, &whyNot)) {
        ENGINE_LOGE(kTag, "cannot read \"%s\": %s", nameForLog.c_str(), whyNot.c_str());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root) {
        ENGINE_LOGE(kTag, "cannot read \"%s\": no root element", nameForLog.c_str());
        return false;
    }
    // The wrapper is optional: a document whose root is <dict> or <array> is converted directly.
    // Only the first element inside <plist> is used.
    if (root->ValueStr() == "plist") {
        root = root->FirstChildElement();
        if (!root) {
            ENGINE_LOGE(kTag, "cannot read \"%s\": empty <plist>", nameForLog.c_str());
            return false;
        }
    }
    Converter converter(nameForLog);
    // A local value keeps *out untouched when conversion fails halfway.
    PlistValue value;
    if (!converter.convert(root, 0, &value)) return false;
    *out = std::move(value);
    return true;
}

bool PlistReader::parseFile(const std::string& fullPath, PlistValue* out) {
    std::string text;
    if (!readFile(fullPath, &text)) {
        ENGINE_LOGE(kTag, "cannot read \"%s\": no such file", fullPath.c_str());
        return false;
    }
    return parseBuffer(text.data(), text.size(), fullPath, out);
}

}  // namespace engine
