// The user-default store: a persistent key/value map in "UserDefault.xml" in the writable folder.
// Values are kept as text; every set writes the file (through a temporary file and a rename), so
// they survive a restart. A missing file is an empty store; a malformed one is logged and the store
// starts empty (the bad file is replaced by the next write). Main thread only.
#pragma once

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault& instance();

    // Getters return `defaultValue` when the key is missing or its text does not parse.
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    int getIntegerForKey(const char* key, int defaultValue = 0);
    bool getBoolForKey(const char* key, bool defaultValue = false);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);

    // Setters store the value and write the file. Null or empty keys are refused with a log line.
    void setStringForKey(const char* key, const std::string& value);
    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);

    // Writes the file now. False + log on failure.
    bool flush();
    // Full path of the file (writable path + "UserDefault.xml").
    std::string getFilePath() const;
    // Test hook: forgets the values and reads the file again at the current writable path (as a
    // restarted process would).
    void reset();

private:
    UserDefault() = default;
    void ensureLoaded();
    void load();
    void setValue(const char* key, const std::string& value);

    std::map<std::string, std::string> m_values;
    bool m_loaded = false;
};

}  // namespace engine
