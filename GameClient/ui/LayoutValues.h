// LayoutValues: the reading rules of layout attribute values (int, double, rect, size, point, colour,
// list). Each reader follows the layout format's rule for what is kept when a value does not parse,
// and tells whether the text was a clean value, so the same code serves the builder (which keeps the
// rule's result) and the checker (which reports the text). Pure functions; no engine state.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"

class LayoutValues {
public:
    // How a text read as a value turned out.
    enum Result {
        kClean,       // the whole text is a value of the type
        kMissing,     // no attribute (or null text): the default stays
        kUnreadable,  // the text is not (entirely) a value; the rule's partial result was stored
    };

    // Decimal integer (leading blanks and a sign allowed). A text that does not start with a number
    // or overflows 32 bits leaves `*out` unchanged; "12abc" stores 12 and is kUnreadable.
    static Result readInt(const char* text, int* out);
    // Decimal number; infinities and NaN count as not starting with a number.
    static Result readDouble(const char* text, double* out);
    // `count` floats separated by "," ("%f,%f,..."): fields read in order until one fails; the
    // ones that do not parse stay 0 in `out`. Non-finite fields count as not parsing.
    static Result readFloats(const char* text, float* out, int count);
    // Three integers "%d,%d,%d", each 0-255. Fields that do not parse stay 0; a field outside
    // 0-255 is clamped into it and makes the result kUnreadable.
    static Result readColour(const char* text, engine::Color3B* out);
    // Comma-separated items, empty items dropped. Always kClean when `text` is not null.
    static Result readList(const char* text, std::vector<std::string>* out);

    // Attribute forms: missing attributes give kMissing and leave `*out` alone, except that the
    // rect/size/point/colour forms fill `*out` with zeros before reading a present attribute.
    static Result intAttribute(const TiXmlElement* element, const char* name, int* out);
    static Result doubleAttribute(const TiXmlElement* element, const char* name, double* out);
    static Result floatAttribute(const TiXmlElement* element, const char* name, float* out);
    static Result rectAttribute(const TiXmlElement* element, const char* name, engine::Rect* out);
    static Result sizeAttribute(const TiXmlElement* element, const char* name, engine::Size* out);
    static Result pointAttribute(const TiXmlElement* element, const char* name, engine::Point* out);
    static Result colourAttribute(const TiXmlElement* element, const char* name, engine::Color3B* out);
    static Result listAttribute(const TiXmlElement* element, const char* name, std::vector<std::string>* out);

    // Convenience forms that return the value read, or `fallback` when missing or unreadable
    // (partial reads keep what the rule keeps).
    static int intOr(const TiXmlElement* element, const char* name, int fallback);
    static float doubleOr(const TiXmlElement* element, const char* name, float fallback);
    static engine::Color3B colourOr(const TiXmlElement* element, const char* name, engine::Color3B fallback);
    // The attribute's text, or "" when missing.
    static std::string textOrEmpty(const TiXmlElement* element, const char* name);
    // `v` truncated toward zero to an int, clamped to +-2^24 (far beyond any screen); NaN gives 0.
    // Layout numbers may be any float, and converting an out-of-range float is undefined.
    static int truncate(float v);
    // The attribute's text, or null when missing.
    static const char* text(const TiXmlElement* element, const char* name);
    // True when the attribute exists.
    static bool has(const TiXmlElement* element, const char* name);

    // While one is alive, `element`'s attributes are read from a copy of its attribute list made
    // in one pass: building a widget reads each of its attributes several times and asks for many
    // it does not have, and each of TinyXML's look-ups walks the whole list comparing names.
    // Scopes nest (the innermost element is served); the element must not change meanwhile.
    class ElementScope {
    public:
        explicit ElementScope(const TiXmlElement* element);
        ~ElementScope();
        ElementScope(const ElementScope&) = delete;
        ElementScope& operator=(const ElementScope&) = delete;

        // Attributes of one element kept here; an element with more is read through TinyXML.
        static constexpr size_t kCapacity = 24;
        struct Entry {
            uint64_t head;  // the name's first 8 bytes, zero-padded
            size_t length;
            const char* name;
            const char* value;
        };
        const char* find(const char* name) const;
        // The innermost scope of this thread when it holds `element`'s attributes, else null.
        static const ElementScope* of(const TiXmlElement* element);
        size_t count() const { return m_nCount; }
        const Entry& entry(size_t i) const { return m_entries[i]; }
        // A name's head (as in Entry) and length.
        static uint64_t headOf(const char* name, size_t* length) {
            uint64_t head = 0;
            size_t n = 0;
            for (; n < 8 && name[n]; ++n)
                head |= static_cast<uint64_t>(static_cast<unsigned char>(name[n])) << (8 * n);
            while (name[n]) ++n;
            *length = n;
            return head;
        }

    private:
        const TiXmlElement* m_pElement;  // null: everything through TinyXML
        const ElementScope* m_pOuter;
        size_t m_nCount = 0;
        uint64_t m_nStarts = 0;  // a bit for each entry's first two bytes (most asks are for absent names)
        Entry m_entries[kCapacity];

        friend class LayoutValues;
    };
};
