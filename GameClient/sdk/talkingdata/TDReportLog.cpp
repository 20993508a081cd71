// The analytics stand-in's report file: JSON lines, escaped, appended.
#include "GameClient/sdk/talkingdata/TDReportLog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/text/Utf8.h"

namespace {
// Turns each analytics call into one JSON object and appends it as a line to the report file. A
// TDReportLine takes a sequence number when it is built, collects fields in call order through
// chained calls, and gets its closing brace only in str(). TDReportLog::append queues that text
// behind lines kept from earlier failures, then writes the queue from the front, so the file keeps
// the order of the append calls. The sequence counter and the queue are shared by the whole
// process and have no lock.
const char* const kTag = "analytics";
// Lines kept while the file cannot be written; beyond this the oldest go (logged).
const size_t kMaxPending = 1024;

// A function-local static is built on first use, so a report made during static initialisation
// still finds it ready.
int64_t& sequence() {
    static int64_t s_seq = 0;
    return s_seq;
}

std::deque<std::string>& pending() {
    static std::deque<std::string> s_pending;
    return s_pending;
}

}  // namespace

const char* const TDReportLog::kFileName = "talkingdata.jsonl";

// The number is taken here, not at append: the first line gets 1, and a line dropped later leaves
// a gap. The call pointer is kept for log messages, so it must be non-null and outlive the line.
TDReportLine::TDReportLine(const char* call) : m_pCall(call) {
    m_strLine = "{\"seq\":" + std::to_string(++sequence()) + ",\"call\":" + quote(call);
}

// The comma is unconditional because the constructor has already written two fields.
void TDReportLine::__Key(const char* key) {
    m_strLine += ',';
    m_strLine += quote(key);
    m_strLine += ':';
}

TDReportLine& TDReportLine::text(const char* key, const char* value) {
    __Key(key);
    if (!value) {
        m_strLine += "null";
        return *this;
    }
    bool replaced = false;
    m_strLine += quote(value, &replaced);
    if (replaced)
        ENGINE_LOGW(kTag, "%s: %s is not UTF-8; its bad bytes are reported as U+FFFD", m_pCall, key);
    return *this;
}

TDReportLine& TDReportLine::number(const char* key, double value) {
    __Key(key);
    if (!std::isfinite(value)) {
        ENGINE_LOGW(kTag, "%s: %s is not a finite number; reported as null", m_pCall, key);
        m_strLine += "null";
        return *this;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    // The shortest form that reads back as the same double; an exponent only where the full form
    // needs one (60 is "60", not "6e+01").
    const bool exponent = std::strchr(buffer, 'e') != nullptr;
    // For 60, precision 1 gives "6e+01", which reads back equal but is rejected for its exponent;
    // precision 2 gives "60". For 0.1, precision 1 already matches. If nothing shorter matches,
    // the 17-digit form stays, which is enough to restore a double.
    for (int precision = 1; precision < 17; ++precision) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, value);
        if (std::strtod(shorter, nullptr) == value && (exponent || !std::strchr(shorter, 'e'))) {
            std::memcpy(buffer, shorter, sizeof shorter);
            break;
        }
    }
    m_strLine += buffer;
    // "60" becomes "60.0", while "0.5" and "1e+20" already show as doubles.
    if (!std::strpbrk(buffer, ".e")) m_strLine += ".0";
    return *this;
}

TDReportLine& TDReportLine::integer(const char* key, int64_t value) {
    __Key(key);
    m_strLine += std::to_string(value);
    return *this;
}

TDReportLine& TDReportLine::object(const char* key, const std::map<std::string, std::string>& values) {
    __Key(key);
    m_strLine += '{';
    bool first = true;
    // One flag serves all keys and values, since quote only ever sets it to true; several bad
    // texts give a single warning.
    bool replaced = false;
    for (const auto& [k, v] : values) {
        if (!first) m_strLine += ',';
        first = false;
        m_strLine += quote(k, &replaced);
        m_strLine += ':';
        m_strLine += quote(v, &replaced);
    }
    m_strLine += '}';
    if (replaced)
        ENGINE_LOGW(kTag, "%s: a text of %s is not UTF-8; its bad bytes are reported as U+FFFD", m_pCall,
                    key);
    return *this;
}

std::string TDReportLine::quote(const std::string& value, bool* replaced) {
    std::string out = "\"";
    out.reserve(value.size() + 2);
    for (size_t i = 0; i < value.size();) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and miss the UTF-8
        // branch.
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            size_t n = engine::utf8WellFormedLength(value.data(), value.size(), i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                if (replaced) *replaced = true;
                // Only one byte is skipped, so a valid sequence right after a bad byte survives;
                // two bad bytes in a row give two replacement characters.
                ++i;
            } else {
                out.append(value, i, n);
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string TDReportLog::path() {
    return engine::FileUtils::instance().getWritablePath() + kFileName;
}

bool TDReportLog::append(const TDReportLine& line) {
    std::deque<std::string>& kept = pending();
    // Queued before the file is opened, so a failed open cannot lose the line.
    kept.push_back(line.str());
    const std::string file = path();
    FILE* out = std::fopen(file.c_str(), "ab");
    if (!out) {
        ENGINE_LOGE(kTag, "cannot open %s: %s; %zu report(s) kept for the next write", file.c_str(),
                    std::strerror(errno), kept.size());
        // With 1024 lines already waiting, the next failed open drops one, the oldest.
        while (kept.size() > kMaxPending) {
            kept.pop_front();
            ENGINE_LOGE(kTag, "more than %zu reports waiting for %s: the oldest is dropped", kMaxPending,
                        file.c_str());
        }
        return false;
    }
    bool ok = true;
    while (!kept.empty()) {
        const std::string& next = kept.front();
        if (std::fwrite(next.data(), 1, next.size(), out) != next.size() || std::fputc('\n', out) == EOF) {
            ok = false;
            break;
        }
        // A line leaves the queue only after its text and newline were accepted; the reference to
        // it is invalid from here.
        kept.pop_front();
    }
    if (std::fclose(out) != 0) ok = false;
    if (!ok)
        ENGINE_LOGE(kTag, "cannot write %s: %s; %zu report(s) kept for the next write", file.c_str(),
                    std::strerror(errno), kept.size());
    return ok;
}

size_t TDReportLog::pendingCount() {
    return pending().size();
}

void TDReportLog::resetForTests() {
    pending().clear();
    sequence() = 0;
}
