// Writing and reading packet recordings (see PacketRecording.h). The reader knows just the JSON it
// needs: one flat object per line of string and number values; unknown keys are ignored, so later
// versions may add fields without breaking older viewers.
#include "GameClient/devtools/PacketRecording.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

namespace {

// Writes packets as lines of JSON and reads them back with cross-checks. HeaderLine and EntryLine
// build the text; Load takes it apart line by line, holding the header to kFormatName and kVersion
// and giving the rest to ParseEntry. ParseEntry has parseObject split the line into a map of named
// values, which number and hexDigit help turn into an Entry. Errors travel upwards as a reason
// string: Load adds file and line, stops at a bad header and skips a bad entry.
const char* const kFormatName = "gameclient packets";
const int kLargestPacket = 64002;

// Numbers keep their spelling so that number can convert them later and error messages can quote
// them as written; isString tells 5 from "5".
struct Value {
    bool isString = false;
    std::string text;  // the string, or the number's spelling
};

void skipSpace(const std::string& s, size_t* at) {
    while (*at < s.size() && (s[*at] == ' ' || s[*at] == '\t' || s[*at] == '\r')) ++*at;
}

// Starts on the opening quote and leaves *at past the closing one. An unterminated string runs *at
// to the end of the line, which parseObject uses to tell a truncated line from a bad key.
bool parseString(const std::string& s, size_t* at, std::string* out) {
    if (*at >= s.size() || s[*at] != '"') return false;
    ++*at;
    out->clear();
    while (*at < s.size()) {
        char c = s[(*at)++];
        if (c == '"') return true;
        if (c == '\\') {
            if (*at >= s.size()) return false;
            char e = s[(*at)++];
            if (e == '"' || e == '\\' || e == '/') {
                *out += e;
            } else {
                return false;  // nothing this format writes needs more
            }
        } else {
            *out += c;
        }
    }
    return false;
}

// One flat object; false with a reason.
bool parseObject(const std::string& s, std::map<std::string, Value>* out, std::string* error) {
    size_t at = 0;
    skipSpace(s, &at);
    if (at >= s.size() || s[at] != '{') return *error = "not a JSON object", false;
    ++at;
    skipSpace(s, &at);
    if (at < s.size() && s[at] == '}') return true;
    // A round reads one key and its value and goes on only after a comma, so a trailing comma is
    // refused as a bad key. A repeated key overwrites the earlier value.
    for (;;) {
        std::string key;
        skipSpace(s, &at);
        if (!parseString(s, &at, &key)) {
            *error = at >= s.size() ? "line ends inside the object (truncated?)" : "bad key";
            return false;
        }
        skipSpace(s, &at);
        if (at >= s.size() || s[at] != ':') return *error = "no ':' after \"" + key + "\"", false;
        ++at;
        skipSpace(s, &at);
        Value value;
        if (at < s.size() && s[at] == '"') {
            value.isString = true;
            if (!parseString(s, &at, &value.text))
                return *error = "unterminated value of \"" + key + "\" (truncated?)", false;
        } else {
            // This just gathers characters that may occur in a number. A run such as `1-2` passes
            // here and is refused by number, while true, null or a nested object gives an empty
            // run and fails at once.
            size_t start = at;
            while (at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '-' ||
                                     s[at] == '+' || s[at] == '.' || s[at] == 'e' || s[at] == 'E')) {
                ++at;
            }
            if (start == at) return *error = "bad value of \"" + key + "\"", false;
            value.text = s.substr(start, at - start);
        }
        (*out)[key] = value;
        skipSpace(s, &at);
        if (at >= s.size()) return *error = "line ends inside the object (truncated?)", false;
        if (s[at] == '}') {
            ++at;
            skipSpace(s, &at);
            if (at != s.size()) return *error = "text after the object", false;
            return true;
        }
        if (s[at] != ',') return *error = "expected ',' or '}'", false;
        ++at;
    }
}

bool number(const std::map<std::string, Value>& fields, const char* key, double* out, std::string* error) {
    auto it = fields.find(key);
    if (it == fields.end() || it->second.isString) {
        *error = std::string("no number \"") + key + "\"";
        return false;
    }
    char* end = nullptr;
    *out = std::strtod(it->second.text.c_str(), &end);
    // *end is the terminator only when strtod used the whole text: `1.5e` stops at the e and is
    // refused. The self-comparison is false only for NaN.
    if (!end || *end || !(*out == *out)) {
        *error = std::string("\"") + key + "\" is not a number";
        return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Big-endian: bytes 01 03 give 1 << 8 | 3 = 259. The casts stop bytes from 0x80 up from turning
// negative where char is signed.
int PacketRecording::Entry::Id() const {
    if (bytes.size() < 4) return -1;
    return static_cast<unsigned char>(bytes[2]) << 8 | static_cast<unsigned char>(bytes[3]);
}

std::string PacketRecording::HeaderLine() {
    return std::string("{\"recording\":\"") + kFormatName + "\",\"version\":" + std::to_string(kVersion) +
           "}";
}

// The id and length are derived from the bytes. An entry under 4 bytes is written with id -1, and
// ParseEntry refuses it for its size.
std::string PacketRecording::EntryLine(const Entry& entry) {
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(entry.bytes.size() * 2);
    for (char c : entry.bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    // Holds just the fields before the hex digits; those are joined on as a string because they
    // run to two per packet byte.
    char head[160];
    std::snprintf(head, sizeof head,
                  "{\"t\":%.3f,\"frame\":%lld,\"dir\":\"%s\",\"id\":%d,\"len\":%d,\"hex\":\"", entry.time,
                  static_cast<long long>(entry.frame), entry.incoming ? "in" : "out", entry.Id(),
                  static_cast<int>(entry.bytes.size()));
    return head + hex + "\"}";
}

bool PacketRecording::ParseEntry(const std::string& line, Entry* out, std::string* error) {
    std::map<std::string, Value> fields;
    if (!parseObject(line, &fields, error)) return false;
    double t = 0, frame = 0, id = 0, len = 0;
    if (!number(fields, "t", &t, error) || !number(fields, "frame", &frame, error) ||
        !number(fields, "id", &id, error) || !number(fields, "len", &len, error)) {
        return false;
    }
    // The 1e15 limit is tested before the cast so that the conversion to int64_t is defined; a
    // double holds whole numbers up to there exactly. The last test refuses fractions such as
    // 32.5.
    if (t < 0 || frame < 0 || frame > 1e15 || frame != static_cast<double>(static_cast<int64_t>(frame))) {
        return *error = "time or frame out of range", false;
    }
    auto dir = fields.find("dir");
    if (dir == fields.end() || !dir->second.isString ||
        (dir->second.text != "in" && dir->second.text != "out")) {
        return *error = "\"dir\" is neither \"in\" nor \"out\"", false;
    }
    auto hex = fields.find("hex");
    if (hex == fields.end() || !hex->second.isString) return *error = "no \"hex\" string", false;
    const std::string& h = hex->second.text;
    if (h.size() % 2 != 0) return *error = "\"hex\" has an odd number of digits", false;
    std::string bytes;
    bytes.reserve(h.size() / 2);
    for (size_t i = 0; i < h.size(); i += 2) {
        int hi = hexDigit(h[i]), lo = hexDigit(h[i + 1]);
        if (hi < 0 || lo < 0) return *error = "\"hex\" holds a character that is not a hex digit", false;
        bytes += static_cast<char>(hi << 4 | lo);
    }
    // The lower bound also makes the reads of the length word and of Id() below valid. The message
    // spells both bounds out, so change it together with kLargestPacket.
    if (bytes.size() < 4 || bytes.size() > static_cast<size_t>(kLargestPacket)) {
        return *error = "packet of " + std::to_string(bytes.size()) + " bytes is outside 4-64002", false;
    }
    if (len != static_cast<double>(bytes.size())) {
        return *error = "\"len\" " + fields["len"].text + " does not match the " +
                        std::to_string(bytes.size()) + " bytes of \"hex\"",
               false;
    }
    // The length word is big-endian and counts itself: 00 06 opens a packet of 6 bytes in all.
    size_t word = static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]);
    if (word != bytes.size()) {
        return *error = "the packet's length word says " + std::to_string(word) + " bytes, it has " +
                        std::to_string(bytes.size()),
               false;
    }
    out->time = t;
    out->frame = static_cast<int64_t>(frame);
    out->incoming = dir->second.text == "in";
    out->bytes = std::move(bytes);
    // Checked last because Id() reads out->bytes. A mismatch therefore returns false with *out
    // already filled, so callers must use *out only on success.
    if (id != static_cast<double>(out->Id())) {
        return *error = "\"id\" " + fields["id"].text + " does not match the packet's identifier " +
                        std::to_string(out->Id()),
               false;
    }
    return true;
}

// *problems is added to and not cleared, while *entries is emptied once the file is open.
bool PacketRecording::Load(const std::string& path, std::vector<Entry>* entries,
                           std::vector<std::string>* problems, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return *error = path + ": cannot be read", false;
    std::string line;
    int lineNumber = 0;
    bool headerSeen = false;
    int64_t lastIncomingFrame = -1;
    entries->clear();
    while (std::getline(in, line)) {
        // Blank lines count too, so the number matches what a text editor shows.
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (!headerSeen) {
            std::map<std::string, Value> fields;
            std::string reason;
            double version = 0;
            if (!parseObject(line, &fields, &reason) || fields["recording"].text != kFormatName ||
                !number(fields, "version", &version, &reason)) {
                *error = where + "not a packet recording (no header line)";
                return false;
            }
            if (version != kVersion) {
                *error = where + "recording version " + fields["version"].text +
                         ", this build reads version " + std::to_string(kVersion);
                return false;
            }
            headerSeen = true;
            continue;
        }
        Entry entry;
        std::string reason;
        if (!ParseEntry(line, &entry, &reason)) {
            problems->push_back(where + reason + ", line skipped");
            continue;
        }
        if (entry.incoming) {
            // Equal frames pass, so several packets may share a frame. Outgoing entries are
            // neither checked nor remembered, and a skipped line leaves the mark alone: after 10,
            // a 7 is dropped and another 10 is still accepted.
            if (entry.frame < lastIncomingFrame) {
                problems->push_back(where + "frame " + std::to_string(entry.frame) + " comes after frame " +
                                    std::to_string(lastIncomingFrame) + ", line skipped");
                continue;
            }
            lastIncomingFrame = entry.frame;
        }
        entry.line = lineNumber;
        entries->push_back(std::move(entry));
    }
    if (!headerSeen) {
        *error = path + ": empty, not a packet recording";
        return false;
    }
    return true;
}
