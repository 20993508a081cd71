// The debugger protocol's JSON (see JsonValue.h).
#include "GameClient/devtools/JsonValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/text/Utf8.h"

namespace {

// Turns JSON text into a JsonValue tree and a tree back into compact text. JsonValue::parse builds
// a Parser whose cursor m_at moves forward through the caller's buffer; on success a parse method
// leaves it just past what it read. parseValue picks the method from one character and recurses
// through parseArray and parseObject, passing the depth down. The first refusal unwinds as false,
// and parseDocument joins its reason to the cursor's offset. Writing goes through dumpTo, which
// recurses the same way and sends strings and member names to appendJsonString.
class Parser {
public:
    Parser(const char* text, size_t size) : m_at(text), m_begin(text), m_end(text + size) {}

    bool parseDocument(JsonValue* out, std::string* error) {
        skipSpace();
        if (!parseValue(out, 0)) return fail(error);
        skipSpace();
        if (m_at != m_end) {
            m_reason = "text after the value";
            return fail(error);
        }
        return true;
    }

private:
    bool fail(std::string* error) {
        char where[48];
        std::snprintf(where, sizeof where, " at byte %zu", static_cast<size_t>(m_at - m_begin));
        *error = (m_reason.empty() ? std::string("malformed JSON") : m_reason) + where;
        return false;
    }
    bool refuse(const char* reason) {
        // The first reason is kept, so a later refusal on the way out would not hide the one
        // nearest the cause.
        if (m_reason.empty()) m_reason = reason;
        return false;
    }
    void skipSpace() {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r')) ++m_at;
    }
    // The length left is compared first, so a cut-off `tru` is not read past the end of the
    // buffer. Just the word itself is matched: in `nullx` the x is left for the caller to refuse.
    bool literal(const char* word) {
        size_t n = std::strlen(word);
        if (static_cast<size_t>(m_end - m_at) < n || std::memcmp(m_at, word, n) != 0)
            return refuse("unknown literal");
        m_at += n;
        return true;
    }

    bool parseValue(JsonValue* out, int depth) {
        // The top value has depth 0 and a container passes depth + 1 to what it holds, so a value
        // at depth 64 passes and one at 65 is refused. This bounds the recursion, and so the
        // stack, that the input can use.
        if (depth > JsonValue::kMaxDepth) return refuse("nested too deeply");
        if (m_at >= m_end) return refuse("unexpected end");
        switch (*m_at) {
            case '{':
                return parseObject(out, depth);
            case '[':
                return parseArray(out, depth);
            case '"': {
                std::string text;
                if (!parseString(&text)) return false;
                *out = JsonValue(std::move(text));
                return true;
            }
            case 't':
                return literal("true") && (*out = JsonValue(true), true);
            case 'f':
                return literal("false") && (*out = JsonValue(false), true);
            case 'n':
                return literal("null") && (*out = JsonValue(), true);
            default:
                return parseNumber(out);
        }
    }

    // Walks the JSON number grammar by hand before calling strtod, because strtod alone would also
    // accept forms that JSON forbids, such as `+1`, `.5`, `0x10` and `inf`.
    bool parseNumber(JsonValue* out) {
        const char* start = m_at;
        if (m_at < m_end && *m_at == '-') ++m_at;
        if (m_at >= m_end || !(*m_at >= '0' && *m_at <= '9')) return refuse("unexpected character");
        if (*m_at == '0') {
            ++m_at;
        } else {
            while (m_at < m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
        }
        if (m_at < m_end && *m_at == '.') {
            ++m_at;
            if (m_at >= m_end || !(*m_at >= '0' && *m_at <= '9')) return refuse("bad number");
            while (m_at < m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at < m_end && (*m_at == '+' || *m_at == '-')) ++m_at;
            if (m_at >= m_end || !(*m_at >= '0' && *m_at <= '9')) return refuse("bad number");
            while (m_at < m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
        }
        if (m_at - start > 64) return refuse("number too long");
        // The copy gives strtod the terminator that the input buffer may lack; the limit above
        // keeps it small.
        std::string digits(start, m_at);
        *out = JsonValue(std::strtod(digits.c_str(), nullptr));
        return true;
    }

    // Reads four hex digits, most significant first: `00e9` becomes 0, 0, 0xe, then 0xe9. The
    // cursor moves only after all four are good, so a bad digit is reported at the offset where
    // the four begin.
    bool hex4(unsigned* out) {
        if (m_end - m_at < 4) return refuse("truncated \\u escape");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = m_at[i];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return refuse("bad \\u escape");
            }
        }
        m_at += 4;
        *out = value;
        return true;
    }

    // Callers have already checked that the cursor is on a quote. Bytes of 0x80 and up are copied
    // as they come; appendJsonString checks them on output.
    bool parseString(std::string* out) {
        ++m_at;  // the opening quote
        while (true) {
            if (m_at >= m_end) return refuse("unterminated string");
            // Unsigned, because where char is signed a byte of 0x80 or more would be negative and
            // be refused below as a control character.
            unsigned char c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20) return refuse("control character in a string");
            if (c != '\\') {
                *out += static_cast<char>(c);
                ++m_at;
                continue;
            }
            ++m_at;
            if (m_at >= m_end) return refuse("unterminated string");
            char e = *m_at++;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    *out += e;
                    break;
                case 'b':
                    *out += '\b';
                    break;
                case 'f':
                    *out += '\f';
                    break;
                case 'n':
                    *out += '\n';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    if (!hex4(&code)) return false;
                    // Characters above U+FFFF come as two escapes, a high and then a low
                    // surrogate. Half a pair has no UTF-8 form, so it is refused.
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                            return refuse("lone surrogate");
                        m_at += 2;
                        if (!hex4(&low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return refuse("lone surrogate");
                        // Each half carries 10 bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return refuse("lone surrogate");
                    }
                    engine::appendUtf8(out, code);
                    break;
                }
                default:
                    return refuse("bad escape");
            }
        }
    }

    bool parseArray(JsonValue* out, int depth) {
        ++m_at;
        *out = JsonValue::array();
        skipSpace();
        // The empty array is handled apart so that the loop can demand a value each time round;
        // that is also why `[1,]` is refused.
        if (m_at < m_end && *m_at == ']') {
            ++m_at;
            return true;
        }
        while (true) {
            JsonValue item;
            skipSpace();
            if (!parseValue(&item, depth + 1)) return false;
            out->push(std::move(item));
            skipSpace();
            if (m_at >= m_end) return refuse("unterminated array");
            if (*m_at == ',') {
                ++m_at;
                continue;
            }
            if (*m_at == ']') {
                ++m_at;
                return true;
            }
            return refuse("expected , or ]");
        }
    }

    bool parseObject(JsonValue* out, int depth) {
        ++m_at;
        *out = JsonValue::object();
        skipSpace();
        if (m_at < m_end && *m_at == '}') {
            ++m_at;
            return true;
        }
        while (true) {
            skipSpace();
            if (m_at >= m_end || *m_at != '"') return refuse("expected a member name");
            std::string key;
            if (!parseString(&key)) return false;
            skipSpace();
            if (m_at >= m_end || *m_at != ':') return refuse("expected :");
            ++m_at;
            skipSpace();
            JsonValue value;
            if (!parseValue(&value, depth + 1)) return false;
            // A repeated name keeps its first position and takes the last value:
            // `{"a":1,"b":2,"a":3}` ends as a = 3, b = 2.
            out->set(key, std::move(value));
            skipSpace();
            if (m_at >= m_end) return refuse("unterminated object");
            if (*m_at == ',') {
                ++m_at;
                continue;
            }
            if (*m_at == '}') {
                ++m_at;
                return true;
            }
            return refuse("expected , or }");
        }
    }

    const char* m_at;
    const char* m_begin;
    const char* m_end;
    std::string m_reason;
};

}  // namespace

void appendJsonString(std::string* out, const std::string& text) {
    *out += '"';
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t size = text.size();
    for (size_t i = 0; i < size;) {
        unsigned char c = s[i];
        if (c >= 0x80) {
            // A length of 0 means no well-formed sequence starts at i. One byte is then replaced
            // and the scan resumes at the next, so a stray byte does not swallow the good text
            // after it.
            size_t n = engine::utf8WellFormedLength(text.data(), size, i);
            if (n == 0) {
                *out += "\\ufffd";
                ++i;
            } else {
                out->append(reinterpret_cast<const char*>(s + i), n);
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                *out += "\\\"";
                break;
            case '\\':
                *out += "\\\\";
                break;
            case '\n':
                *out += "\\n";
                break;
            case '\r':
                *out += "\\r";
                break;
            case '\t':
                *out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    *out += escaped;
                } else {
                    *out += static_cast<char>(c);
                }
        }
        ++i;
    }
    *out += '"';
}

// *error is written only on failure. *out may then hold the part read so far, as `[1,2` leaves an
// array of two, so use it only when this returns true.
bool JsonValue::parse(const char* text, size_t size, JsonValue* out, std::string* error) {
    *out = JsonValue();
    Parser parser(text, size);
    return parser.parseDocument(out, error);
}

const std::string& JsonValue::empty() {
    static const std::string text;
    return text;
}

// One shared null for lookups that miss. It lets reads be chained: v["a"]["b"] gives null when a
// is absent, with no check in between.
const JsonValue& JsonValue::null() {
    static const JsonValue value;
    return value;
}

int JsonValue::integer(int fallback) const {
    // An infinity equals its own trunc, so finiteness is tested by itself; parsing `1e999` can
    // yield one.
    if (m_type != Type::Number || !std::isfinite(m_number) || std::trunc(m_number) != m_number)
        return fallback;
    // Both limits are exact in a double. The test must precede the cast, since converting a double
    // outside the range of int is undefined.
    if (m_number > 2147483647.0 || m_number < -2147483648.0) return fallback;
    return static_cast<int>(m_number);
}

const JsonValue& JsonValue::operator[](const char* key) const {
    if (m_type != Type::Object) return null();
    for (const auto& member : m_members)
        if (member.first == key) return member.second;
    return null();
}

// Names stay unique because a match is overwritten in place. The returned reference points into
// m_members, so a later set that adds a member may move the storage and invalidate it.
JsonValue& JsonValue::set(const std::string& key, JsonValue value) {
    if (m_type != Type::Object) *this = object();
    for (auto& member : m_members)
        if (member.first == key) return member.second = std::move(value);
    m_members.emplace_back(key, std::move(value));
    return m_members.back().second;
}

void JsonValue::push(JsonValue value) {
    if (m_type != Type::Array) *this = array();
    m_items.push_back(std::move(value));
}

std::string JsonValue::dump() const {
    std::string out;
    dumpTo(&out);
    return out;
}

void JsonValue::dumpTo(std::string* out) const {
    switch (m_type) {
        case Type::Null:
            *out += "null";
            break;
        case Type::Bool:
            *out += m_bool ? "true" : "false";
            break;
        case Type::Number: {
            if (!std::isfinite(m_number)) {
                *out += "null";  // JSON has no infinities
                break;
            }
            char text[32];
            // Whole numbers below 1e15 print as plain digits, so 3.0 comes out as 3 and -0.0 as 0.
            // The size test also keeps the cast to long long in range.
            if (std::trunc(m_number) == m_number && std::fabs(m_number) < 1e15) {
                std::snprintf(text, sizeof text, "%lld", static_cast<long long>(m_number));
            } else {
                // 17 significant digits are enough to read back the same double, at the price of
                // 0.1 printing as 0.10000000000000001.
                std::snprintf(text, sizeof text, "%.17g", m_number);
            }
            *out += text;
            break;
        }
        case Type::String:
            appendJsonString(out, m_string);
            break;
        case Type::Array:
            *out += '[';
            for (size_t i = 0; i < m_items.size(); ++i) {
                if (i) *out += ',';
                m_items[i].dumpTo(out);
            }
            *out += ']';
            break;
        case Type::Object:
            *out += '{';
            for (size_t i = 0; i < m_members.size(); ++i) {
                if (i) *out += ',';
                appendJsonString(out, m_members[i].first);
                *out += ':';
                m_members[i].second.dumpTo(out);
            }
            *out += '}';
            break;
    }
}
