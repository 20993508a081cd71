// Property-list values: how each kind is made and read as a string, number or boolean.
#include "engine/resources/PlistValue.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace engine {

// Builds property-list values and reads them back as text, numbers or booleans. Each factory sets
// the type and only the fields belonging to it; the readers switch on that type and fall back to a
// neutral value for the kinds they don't handle. asInt builds on asNumber, so both share the same
// conversion rules.
PlistValue PlistValue::makeString(Type type, std::string text) {
    PlistValue v;
    v.m_type = type;
    v.m_text = std::move(text);
    return v;
}

// Keeps both forms: "1.50" gives asNumber() 1.5, while asString() still returns "1.50".
PlistValue PlistValue::makeNumber(Type type, double number, std::string text) {
    PlistValue v;
    v.m_type = type;
    v.m_number = number;
    v.m_text = std::move(text);
    return v;
}

PlistValue PlistValue::makeBoolean(bool value) {
    PlistValue v;
    v.m_type = Type::Boolean;
    v.m_boolean = value;
    return v;
}

std::string PlistValue::asString() const {
    switch (m_type) {
        case Type::Boolean:
            return m_boolean ? "true" : "false";
        case Type::Array:
        case Type::Dict:
        case Type::None:
            return std::string();
        default:
            return m_text;
    }
}

double PlistValue::asNumber() const {
    switch (m_type) {
        case Type::Integer:
        case Type::Real:
            return m_number;
        case Type::Boolean:
            return m_boolean ? 1 : 0;
        case Type::String: {
            // The classic locale: plist numbers always use '.'.
            std::istringstream in(m_text);
            in.imbue(std::locale::classic());
            double d = 0;
            in >> d;
            return in.fail() || !std::isfinite(d) ? 0 : d;
        }
        default:
            return 0;
    }
}

int PlistValue::asInt() const {
    double d = asNumber();
    // Written as negated comparisons so that NaN, which fails every comparison, also gives 0
    // instead of reaching an undefined cast. The cast drops the fraction: 2.9 gives 2.
    if (!(d > std::numeric_limits<int>::min()) || !(d < std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(d);
}

bool PlistValue::asBool() const {
    switch (m_type) {
        case Type::Boolean:
            return m_boolean;
        case Type::Integer:
        case Type::Real:
            return m_number != 0;
        case Type::String:
            // The match is exact, so "Yes" and "TRUE" are false.
            return m_text == "true" || m_text == "YES" || m_text == "yes" || m_text == "1";
        default:
            return false;
    }
}

const PlistValue* PlistValue::find(const std::string& key) const {
    // Scanning backwards makes the last duplicate win. The returned pointer refers into m_entries,
    // so a later insert() may invalidate it.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->first == key) return &it->second;
    }
    return nullptr;
}

}  // namespace engine
