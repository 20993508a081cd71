// A value read from an XML property list: a string, number, boolean, date, data, array or
// dictionary (keys kept in file order). Readers ask for what they expect and get a neutral value
// (empty, 0, false, null) when the file holds something else.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Boolean, Date, Data, Array, Dict };

    PlistValue() = default;
    static PlistValue makeString(Type type, std::string text);
    static PlistValue makeNumber(Type type, double number, std::string text);
    static PlistValue makeBoolean(bool value);
    static PlistValue makeArray() {
        PlistValue v;
        v.m_type = Type::Array;
        return v;
    }
    static PlistValue makeDict() {
        PlistValue v;
        v.m_type = Type::Dict;
        return v;
    }

    Type type() const { return m_type; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }

    // The text of a string, date, data or number as written; "true"/"false" for booleans.
    std::string asString() const;
    // Numbers; a string is read as a decimal number (0 when it is none); booleans give 1/0.
    double asNumber() const;
    int asInt() const;
    // Booleans; numbers are true when nonzero; strings "true"/"YES"/"1" are true.
    bool asBool() const;

    // Array items (empty for non-arrays).
    const std::vector<PlistValue>& items() const { return m_items; }
    // Dictionary entries in file order (empty for non-dictionaries).
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return m_entries; }
    // The value under `key` (the last one when a key repeats); null when absent or not a dictionary.
    const PlistValue* find(const std::string& key) const;

    void append(PlistValue v) { m_items.push_back(std::move(v)); }
    void insert(std::string key, PlistValue v) { m_entries.emplace_back(std::move(key), std::move(v)); }

private:
    Type m_type = Type::None;
    std::string m_text;
    double m_number = 0;
    bool m_boolean = false;
    std::vector<PlistValue> m_items;
    std::vector<std::pair<std::string, PlistValue>> m_entries;
};

}  // namespace engine
