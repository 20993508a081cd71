// Desktop stand-in of the analytics kit: where its reports go. Every call of the kit's native
// interface becomes one JSON object on one line of "talkingdata.jsonl" in the writable folder
// (appended; the folder is looked up on every line, so it follows the host's choice). Texts are
// JSON-escaped; bytes that are not UTF-8 become U+FFFD (logged). A line that cannot be written is
// kept and written before the next one. Main thread (and the library's unload).
#pragma once

#include <cstdint>
#include <map>
#include <string>

// One report line being built: {"seq":n,"call":"<call>", <fields in order>}.
class TDReportLine {
public:
    explicit TDReportLine(const char* call);
    // A text field; null is written as JSON null.
    TDReportLine& text(const char* key, const char* value);
    // A number field; a double always shows as a double ("30.0"); NaN and infinities are null.
    TDReportLine& number(const char* key, double value);
    TDReportLine& integer(const char* key, int64_t value);
    // An object field of texts, in key order.
    TDReportLine& object(const char* key, const std::map<std::string, std::string>& values);
    // The finished line (no newline).
    std::string str() const { return m_strLine + "}"; }

    // The JSON string literal of `value` (quotes included). `replaced` (optional) is set true when
    // some byte was not UTF-8.
    static std::string quote(const std::string& value, bool* replaced = nullptr);

private:
    void __Key(const char* key);
    std::string m_strLine;
    const char* m_pCall;
};

class TDReportLog {
public:
    // The file name inside the writable folder.
    static const char* const kFileName;
    // The full path of the report file now.
    static std::string path();
    // Appends the line (and any line kept from a failed write before it). False (logged, the line
    // kept for the next write) when the file cannot be written.
    static bool append(const TDReportLine& line);
    // Lines waiting for a write that failed.
    static size_t pendingCount();
    // Test hook: forgets kept lines and restarts the sequence numbers.
    static void resetForTests();
};
