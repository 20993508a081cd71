// Reading rules of layout attribute values. The rules mirror scanf-style reading ("%d", "%f,%f,...")
// without its undefined corners: overflow and non-finite numbers count as unreadable.
#include "GameClient/ui/LayoutValues.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The six characters that isspace accepts in the C locale, spelled out so that the result does not
// depend on the locale and a negative char is harmless.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Trailing blanks do not spoil a value: "12 " passes and "12 a" does not. An empty rest passes
// too.
bool onlyBlanks(const char* p) {
    while (*p && isBlank(*p)) ++p;
    return *p == '\0';
}

// One decimal integer at `p` (leading blanks and a sign allowed), read as strtol reads it in base
// 10. False when none starts there or it does not fit 32 bits.
bool scanInt(const char* p, long* value, const char** end) {
    while (isBlank(*p)) ++p;
    const bool negative = *p == '-';
    // At most one sign is taken, so "+-5" stops at the digit test below.
    if (*p == '+' || *p == '-') ++p;
    if (!isDigit(*p)) return false;
    int64_t v = 0;
    for (; isDigit(*p); ++p) {
        v = v * 10 + (*p - '0');
        // The sign is not applied yet, so the bound is 2147483648, the magnitude of the smallest
        // 32-bit integer. Testing after each digit also keeps the 64-bit sum from overflowing on a
        // long run.
        if (v > int64_t{INT_MAX} + 1) return false;
    }
    if (negative) v = -v;
    // Only the negative form may use the extra magnitude: "-2147483648" is accepted, "2147483648"
    // is not.
    if (v > INT_MAX) return false;
    *value = static_cast<long>(v);
    *end = p;
    return true;
}

// Powers of ten that are exact doubles.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal number at `p`, as strtod reads it. Plain forms ("-12.5") whose digits fit a double's
// mantissa exactly are computed here: one correctly rounded division of two exact values, the
// same double strtod gives. Everything else (exponents, hexadecimal, long digit runs, words such
// as "inf") goes to strtod.
bool scanFloat(const char* p, double* value, const char** end) {
    // A separate cursor leaves p at the start, because strtod must reread the text from there,
    // sign included.
    const char* s = p;
    while (isBlank(*s)) ++s;
    const bool negative = *s == '-';
    if (*s == '+' || *s == '-') ++s;
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    // Nineteen decimal digits always fit in 64 bits, so the mantissa cannot wrap. Leading zeros
    // count towards the nineteen.
    for (; isDigit(*s) && digits < 19; ++s, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
    if (*s == '.') {
        // Digits after the point extend the same mantissa and are counted: "12.50" gives mantissa
        // 1250 and fraction 2, and 1250 / 100 is 12.5.
        for (++s; isDigit(*s) && digits < 19; ++s, ++digits, ++fraction)
            mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
    }
    // A digit still waiting at s means the run was cut at nineteen, so the mantissa is incomplete.
    // An 'e' or 'x' means that the digits read so far may not be the whole number.
    const bool plain = digits > 0 && !isDigit(*s) && *s != 'e' && *s != 'E' && *s != 'x' && *s != 'X' &&
                       mantissa <= (uint64_t{1} << 53) && fraction <= 22;
    if (plain) {
        double v = static_cast<double>(static_cast<int64_t>(mantissa));  // exact: at most 2^53
        if (fraction > 0) v /= kPowersOfTen[fraction];
        *value = negative ? -v : v;
        *end = s;
        return true;
    }
    char* e = nullptr;
    double v = std::strtod(p, &e);
    // An unmoved end pointer means no number was found. The finite test refuses "inf" and "nan" as
    // well as overflow such as "1e999".
    if (e == p || !std::isfinite(v)) return false;
    *value = v;
    *end = e;
    return true;
}

// The innermost element scope of this thread.
thread_local const LayoutValues::ElementScope* t_scope = nullptr;

// A bit of 64 for the name's first two bytes.
uint64_t startOf(const char* name) {
    const unsigned first = static_cast<unsigned char>(name[0]);
    // The second byte is read only when the first is not the terminator, so an empty name is not
    // read past its end.
    const unsigned second = first ? static_cast<unsigned char>(name[1]) : 0;
    // Different names can share a bit: "id" and "hk" both sum to 835, which gives bit 3. A clear
    // bit therefore proves a name absent, while a set bit proves nothing.
    return uint64_t{1} << ((first * 7 + second) & 63);
}

}  // namespace

// Elements are matched by address, and only against the innermost scope; outer ones are not
// searched.
const LayoutValues::ElementScope* LayoutValues::ElementScope::of(const TiXmlElement* element) {
    const ElementScope* scope = t_scope;
    return scope && element && scope->m_pElement == element ? scope : nullptr;
}

LayoutValues::ElementScope::ElementScope(const TiXmlElement* element)
    : m_pElement(element), m_pOuter(t_scope) {
    // The scope links itself in by address, so scopes must end in reverse order of creation, on
    // the thread that made them.
    t_scope = this;
    for (const TiXmlAttribute* a = element ? element->FirstAttribute() : nullptr; a; a = a->Next()) {
        // A partial copy would make the attributes left out look missing. Clearing the element
        // stops the scope from matching, so look-ups go to TinyXML instead.
        if (m_nCount == kCapacity) {
            m_pElement = nullptr;
            return;
        }
        Entry& entry = m_entries[m_nCount++];
        // Only pointers are kept, so the entries are valid no longer than the element's own
        // strings.
        entry.name = a->Name();
        entry.value = a->Value();
        entry.head = headOf(entry.name, &entry.length);
        m_nStarts |= startOf(entry.name);
    }
}

LayoutValues::ElementScope::~ElementScope() {
    t_scope = m_pOuter;
}

// The value of the first attribute named `name` (as TinyXML's look-up finds the first).
const char* LayoutValues::ElementScope::find(const char* name) const {
    // Rejects most absent names without touching the entries.
    if (!(m_nStarts & startOf(name))) return nullptr;
    size_t length = 0;
    const uint64_t head = headOf(name, &length);
    for (size_t i = 0; i < m_nCount; ++i) {
        const Entry& a = m_entries[i];
        // Head and length settle names of up to eight bytes. Longer ones compare the remainder,
        // and the equal lengths keep memcmp inside both strings.
        if (a.head == head && a.length == length &&
            (length <= 8 || std::memcmp(a.name + 8, name + 8, length - 8) == 0))
            return a.value;
    }
    return nullptr;
}

LayoutValues::Result LayoutValues::readInt(const char* text, int* out) {
    if (!text) return kMissing;
    long v = 0;
    const char* end = nullptr;
    if (!scanInt(text, &v, &end)) return kUnreadable;
    *out = static_cast<int>(v);
    return onlyBlanks(end) ? kClean : kUnreadable;
}

LayoutValues::Result LayoutValues::readDouble(const char* text, double* out) {
    if (!text) return kMissing;
    double v = 0;
    const char* end = nullptr;
    // strtod also reads hexadecimal forms; the format is decimal, so they count as unreadable
    // (their leading "0" is still what a decimal reader keeps).
    if (!scanFloat(text, &v, &end)) return kUnreadable;
    // The scan accepts "0x10" as 16, so the prefix is looked for again in the text, past blanks
    // and sign, and the value is replaced by 0.
    const char* p = text;
    while (isBlank(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        *out = 0;
        return kUnreadable;
    }
    *out = v;
    return onlyBlanks(end) ? kClean : kUnreadable;
}

// Fields from the first failure onwards are not written, so callers zero the array beforehand.
LayoutValues::Result LayoutValues::readFloats(const char* text, float* out, int count) {
    if (!text) return kMissing;
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        double v = 0;
        const char* end = nullptr;
        // The limit lies below the largest float, about 3.4e38, which keeps the cast below in
        // range.
        if (!scanFloat(p, &v, &end) || v > 3.0e38 || v < -3.0e38) return kUnreadable;
        out[i] = static_cast<float>(v);
        p = end;
        if (i + 1 < count) {
            // The comma must follow the number directly: "1, 2" reads both fields, but "1 ,2"
            // stops after the first.
            if (*p != ',') return kUnreadable;
            ++p;
        }
    }
    return onlyBlanks(p) ? kClean : kUnreadable;
}

LayoutValues::Result LayoutValues::readColour(const char* text, engine::Color3B* out) {
    if (!text) return kMissing;
    *out = engine::Color3B(0, 0, 0);
    uint8_t* channels[3] = {&out->r, &out->g, &out->b};
    Result result = kClean;
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        long v = 0;
        const char* end = nullptr;
        if (!scanInt(p, &v, &end)) return kUnreadable;
        // Clamping does not end the read: "300,20,-5" stores 255, 20, 0 and still reports
        // kUnreadable.
        if (v < 0 || v > 255) {
            v = v < 0 ? 0 : 255;
            result = kUnreadable;
        }
        *channels[i] = static_cast<uint8_t>(v);
        p = end;
        if (i < 2) {
            if (*p != ',') return kUnreadable;
            ++p;
        }
    }
    return onlyBlanks(p) ? result : kUnreadable;
}

LayoutValues::Result LayoutValues::readList(const char* text, std::vector<std::string>* out) {
    if (!text) return kMissing;
    out->clear();
    const char* start = text;
    for (const char* p = text;; ++p) {
        // The terminator closes an item just as a comma does, so the last one is stored before the
        // loop ends. Blanks stay part of an item.
        if (*p == ',' || *p == '\0') {
            if (p > start) out->emplace_back(start, p);
            if (*p == '\0') break;
            start = p + 1;
        }
    }
    return kClean;
}

int LayoutValues::truncate(float v) {
    constexpr float kLimit = 16777216.0f;
    // NaN is the only value unequal to itself. It would pass both limit tests as false and reach
    // the cast, so it is caught first.
    if (!(v == v)) return 0;
    if (v > kLimit) return static_cast<int>(kLimit);
    if (v < -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);
}

engine::Color3B LayoutValues::colourOr(const TiXmlElement* element, const char* name,
                                       engine::Color3B fallback) {
    // The fallback survives only a missing attribute. A present one is zeroed before reading, so
    // "abc" returns black.
    colourAttribute(element, name, &fallback);
    return fallback;
}

std::string LayoutValues::textOrEmpty(const TiXmlElement* element, const char* name) {
    const char* value = text(element, name);
    return value ? value : "";
}

const char* LayoutValues::text(const TiXmlElement* element, const char* name) {
    if (!element || !name) return nullptr;
    const ElementScope* scope = t_scope;
    // A null from the scope is final, because a matching scope holds the element's complete
    // attribute list.
    if (scope && element == scope->m_pElement) return scope->find(name);
    return element->Attribute(name);
}

bool LayoutValues::has(const TiXmlElement* element, const char* name) {
    return text(element, name) != nullptr;
}

LayoutValues::Result LayoutValues::intAttribute(const TiXmlElement* element, const char* name, int* out) {
    return readInt(text(element, name), out);
}

LayoutValues::Result LayoutValues::doubleAttribute(const TiXmlElement* element, const char* name,
                                                   double* out) {
    return readDouble(text(element, name), out);
}

LayoutValues::Result LayoutValues::floatAttribute(const TiXmlElement* element, const char* name, float* out) {
    // Starting from the current value means that text without a number writes the same value back.
    double v = *out;
    Result r = readDouble(text(element, name), &v);
    if (r != kMissing) {
        // A value such as "1e39" is a finite double but too large for a float, so it leaves the
        // output unchanged.
        if (v > 3.0e38 || v < -3.0e38) return kUnreadable;
        *out = static_cast<float>(v);
    }
    return r;
}

LayoutValues::Result LayoutValues::rectAttribute(const TiXmlElement* element, const char* name,
                                                 engine::Rect* out) {
    const char* t = text(element, name);
    // Returning here keeps the caller's rectangle, which the zeroed fields would otherwise
    // overwrite.
    if (!t) return kMissing;
    float f[4] = {0, 0, 0, 0};
    // Fields after a failure stay 0: "10,20,x,5" gives the rectangle 10, 20, 0, 0.
    Result r = readFloats(t, f, 4);
    *out = engine::Rect(f[0], f[1], f[2], f[3]);
    return r;
}

LayoutValues::Result LayoutValues::sizeAttribute(const TiXmlElement* element, const char* name,
                                                 engine::Size* out) {
    const char* t = text(element, name);
    if (!t) return kMissing;
    float f[2] = {0, 0};
    Result r = readFloats(t, f, 2);
    *out = engine::Size(f[0], f[1]);
    return r;
}

LayoutValues::Result LayoutValues::pointAttribute(const TiXmlElement* element, const char* name,
                                                  engine::Point* out) {
    const char* t = text(element, name);
    if (!t) return kMissing;
    float f[2] = {0, 0};
    Result r = readFloats(t, f, 2);
    *out = engine::Point(f[0], f[1]);
    return r;
}

LayoutValues::Result LayoutValues::colourAttribute(const TiXmlElement* element, const char* name,
                                                   engine::Color3B* out) {
    return readColour(text(element, name), out);
}

LayoutValues::Result LayoutValues::listAttribute(const TiXmlElement* element, const char* name,
                                                 std::vector<std::string>* out) {
    return readList(text(element, name), out);
}

int LayoutValues::intOr(const TiXmlElement* element, const char* name, int fallback) {
    int v = fallback;
    // The result can be ignored because v changes only when a number was read: "abc" returns the
    // fallback, "12abc" returns 12.
    intAttribute(element, name, &v);
    return v;
}

float LayoutValues::doubleOr(const TiXmlElement* element, const char* name, float fallback) {
    float v = fallback;
    floatAttribute(element, name, &v);
    return v;
}
