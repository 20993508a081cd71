// Reads the configuration files: an XML document whose root element (any name) holds one child
// element per key with the value as its text. A small holder over TinyXML used by the global
// client and g_GameParameter while they load their settings.
#pragma once

#include <memory>
#include <string>

class TiXmlDocument;

class ConfigXmlReader {
public:
    ConfigXmlReader();
    ~ConfigXmlReader();

    // Loads `name` (resolved through the resource search paths) as UTF-8; false (logged) when
    // the file cannot be read or parsed, in which case no document is held.
    bool LoadXmlFile(const std::string& name);
    // Text of the root's first direct child element named exactly `key`; null when the key is
    // absent (no such child or no text). Logs "read root node error" when no document is held.
    const char* GetNodeTextByName(const char* key);
    // Drops the document.
    void UnLoad();

    // Decimal value of `text` as the leading-digits rule reads it ("12ab" 12, "x" 0), wrapped to
    // 32 bits.
    static int32_t toInt(const char* text);

private:
    std::unique_ptr<TiXmlDocument> m_pDocument;
};
