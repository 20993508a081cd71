// Reading rules of layout attribute values. The rules mirror scanf-style reading ("%d", "%f,%f,...")
// without its undefined corners: overflow and non-finite numbers count as unreadable.
#include "GameClient/ui/LayoutValues.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool onlyBlanks(const char* p) {
    while (*p && isBlank(*p)) ++p;
    return *p == '\0';
}

// One decimal integer at `p` (leading blanks allowed). False when none starts there or it
// does not fit 32 bits.
bool scanInt(const char* p, long* value, const char** end) {
    errno = 0;
    char* e = nullptr;
    long v = std::strtol(p, &e, 10);
    if (e == p) return false;
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *value = v;
    *end = e;
    return true;
}

bool scanFloat(const char* p, double* value, const char** end) {
    char* e = nullptr;
    double v = std::strtod(p, &e);
    if (e == p || !std::isfinite(v)) return false;
    *value = v;
    *end = e;
    return true;
}

}  // namespace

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

LayoutValues::Result LayoutValues::readFloats(const char* text, float* out, int count) {
    if (!text) return kMissing;
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        double v = 0;
        const char* end = nullptr;
        if (!scanFloat(p, &v, &end) || v > 3.0e38 || v < -3.0e38) return kUnreadable;
        out[i] = static_cast<float>(v);
        p = end;
        if (i + 1 < count) {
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
    if (!(v == v)) return 0;
    if (v > kLimit) return static_cast<int>(kLimit);
    if (v < -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);
}

engine::Color3B LayoutValues::colourOr(const TiXmlElement* element, const char* name,
                                       engine::Color3B fallback) {
    colourAttribute(element, name, &fallback);
    return fallback;
}

std::string LayoutValues::textOrEmpty(const TiXmlElement* element, const char* name) {
    const char* value = text(element, name);
    return value ? value : "";
}

const char* LayoutValues::text(const TiXmlElement* element, const char* name) {
    return element && name ? element->Attribute(name) : nullptr;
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
    double v = *out;
    Result r = readDouble(text(element, name), &v);
    if (r != kMissing) {
        if (v > 3.0e38 || v < -3.0e38) return kUnreadable;
        *out = static_cast<float>(v);
    }
    return r;
}

LayoutValues::Result LayoutValues::rectAttribute(const TiXmlElement* element, const char* name,
                                                 engine::Rect* out) {
    const char* t = text(element, name);
    if (!t) return kMissing;
    float f[4] = {0, 0, 0, 0};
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
    intAttribute(element, name, &v);
    return v;
}

float LayoutValues::doubleOr(const TiXmlElement* element, const char* name, float fallback) {
    float v = fallback;
    floatAttribute(element, name, &v);
    return v;
}
