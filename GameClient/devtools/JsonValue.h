// A small JSON value for the debugger's protocol: parsed from what an editor sends (outside input,
// so depth and size are bounded and anything malformed is refused with a reason) and written back
// compactly. Objects keep their members in order. No dependency beyond the standard library.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    static const int kMaxDepth = 64;  // nesting deeper than this is refused

    JsonValue() = default;
    JsonValue(bool value) : m_type(Type::Bool), m_bool(value) {}
    JsonValue(int value) : m_type(Type::Number), m_number(value) {}
    JsonValue(long long value) : m_type(Type::Number), m_number(static_cast<double>(value)) {}
    JsonValue(double value) : m_type(Type::Number), m_number(value) {}
    JsonValue(const char* value) : m_type(Type::String), m_string(value ? value : "") {}
    JsonValue(std::string value) : m_type(Type::String), m_string(std::move(value)) {}
    static JsonValue array() { return JsonValue(Type::Array); }
    static JsonValue object() { return JsonValue(Type::Object); }

    // Parses the whole of `text`; false with a one-line reason (and the byte offset) in *error.
    static bool parse(const char* text, size_t size, JsonValue* out, std::string* error);
    // Compact JSON. Strings that are not valid UTF-8 get U+FFFD for each bad byte.
    std::string dump() const;

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isObject() const { return m_type == Type::Object; }
    bool isArray() const { return m_type == Type::Array; }
    bool isString() const { return m_type == Type::String; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isBool() const { return m_type == Type::Bool; }

    // Typed reads with a fallback for a missing member or another type.
    const std::string& str(const std::string& fallback = empty()) const {
        return m_type == Type::String ? m_string : fallback;
    }
    double number(double fallback = 0) const { return m_type == Type::Number ? m_number : fallback; }
    // The number as an int when it is a whole number in range, else `fallback`.
    int integer(int fallback = 0) const;
    bool boolean(bool fallback = false) const { return m_type == Type::Bool ? m_bool : fallback; }

    // Member of an object (a null value when missing or not an object).
    const JsonValue& operator[](const char* key) const;
    // Sets or adds a member (the value becomes an object when it is not one).
    JsonValue& set(const std::string& key, JsonValue value);
    // Array items.
    size_t size() const { return m_items.size(); }
    const JsonValue& at(size_t i) const { return i < m_items.size() ? m_items[i] : null(); }
    void push(JsonValue value);

private:
    explicit JsonValue(Type type) : m_type(type) {}
    static const std::string& empty();
    static const JsonValue& null();
    void dumpTo(std::string* out) const;

    Type m_type = Type::Null;
    bool m_bool = false;
    double m_number = 0;
    std::string m_string;
    std::vector<JsonValue> m_items;                            // arrays
    std::vector<std::pair<std::string, JsonValue>> m_members;  // objects
};

// Appends `text` as a JSON string literal (quotes included).
void appendJsonString(std::string* out, const std::string& text);
